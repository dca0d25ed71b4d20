#pragma once
// The page of /settings (Ctrl+,): the settings live in the scaffold's More tab, so this page shows
// a progress indicator for one frame and then shows them: the composition root's `showSettings`
// selects the More tab and returns to "/".
#include <QWidget>
#include <functional>

namespace brumelo {

class DesktopSettingsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DesktopSettingsScreen(std::function<void()> showSettings, QWidget* parent = nullptr);
};

}  // namespace brumelo
