#pragma once
// The page of /settings (Ctrl+,): the settings live in the scaffold's More tab, so this page shows
// a progress indicator for one frame, selects the More tab and returns to "/".
#include <QWidget>

namespace brumelo {

class ProviderContainer;

class DesktopSettingsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit DesktopSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brumelo
