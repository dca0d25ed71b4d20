#pragma once
// The display settings page: under "Dashboard", one card with the switch of the dashboard's
// budget recommendation. When the setting cannot be read the card's place stays empty.
#include <QWidget>
#include <functional>
#include <memory>

namespace brumelo {

class DisplaySettingsModel;
class ToggleSwitch;

class DesktopDisplaySettingsScreen : public QWidget {
  Q_OBJECT
 public:
  DesktopDisplaySettingsScreen(std::shared_ptr<DisplaySettingsModel> model, std::function<void()> onBack,
                               QWidget* parent = nullptr);
  ~DesktopDisplaySettingsScreen() override;

  // Null when the setting could not be read.
  ToggleSwitch* recommendationSwitch() const { return switch_; }

 private:
  void toggle(bool enabled);

  std::shared_ptr<DisplaySettingsModel> model_;
  ToggleSwitch* switch_ = nullptr;
};

}  // namespace brumelo
