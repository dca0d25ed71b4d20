#pragma once
// Keeps the application's look in step with the operating system's light or dark setting.
//
// Qt 6.4 has no QStyleHints::colorScheme (it came with 6.5), so the system's setting is read
// directly: on Windows from the registry value AppsUseLightTheme (0 = dark) under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize; elsewhere from the window
// colour of the palette the platform gave the application before our theme replaced it. The
// setting is read again whenever the platform announces a theme change (QEvent::ThemeChange;
// Qt 6.4 sends it on Windows when started with the platform option "windows:darkmode=2") and
// whenever the application becomes active again.
#include <QObject>
#include <functional>

#include "theme/brightness.h"

namespace brumelo {

Brightness systemBrightness();

class ThemeController : public QObject {
  Q_OBJECT

 public:
  using BrightnessSource = std::function<Brightness()>;

  // `source` answers the system's setting; empty reads systemBrightness().
  explicit ThemeController(BrightnessSource source = {}, QObject* parent = nullptr);
  ~ThemeController() override;

  // Applies the theme of the current setting and follows the system's changes from now on.
  void start();
  // Reads the setting again; applies the other theme and emits themeChanged when it changed.
  void refresh();

  Brightness brightness() const { return brightness_; }

 signals:
  void themeChanged(brumelo::Brightness brightness);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  BrightnessSource source_;
  Brightness brightness_ = Brightness::light;
  bool started_ = false;
};

}  // namespace brumelo
