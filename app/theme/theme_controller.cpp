#include "theme/theme_controller.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QSettings>

#include "theme/app_theme.h"

namespace brumelo {

Brightness systemBrightness() {
#ifdef Q_OS_WIN
  const QSettings personalize(
      QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
      QSettings::NativeFormat);
  return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0 ? Brightness::dark : Brightness::light;
#else
  // The platform's palette, taken before the application's theme is applied for the first time.
  static const QPalette platformPalette = QGuiApplication::palette();
  return platformPalette.color(QPalette::Window).lightness() < 128 ? Brightness::dark : Brightness::light;
#endif
}

ThemeController::ThemeController(BrightnessSource source, QObject* parent)
    : QObject(parent), source_(source ? std::move(source) : BrightnessSource(systemBrightness)) {
  // Take the platform's palette now, before start() replaces it.
  systemBrightness();
}

ThemeController::~ThemeController() {
  if (started_ && qApp != nullptr) qApp->removeEventFilter(this);
}

void ThemeController::start() {
  brightness_ = source_();
  AppTheme::apply(AppTheme::forBrightness(brightness_));
  if (!started_) {
    started_ = true;
    qApp->installEventFilter(this);
  }
}

void ThemeController::refresh() {
  const Brightness now = source_();
  if (now == brightness_ && started_) return;
  brightness_ = now;
  AppTheme::apply(AppTheme::forBrightness(brightness_));
  emit themeChanged(brightness_);
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
  // Every top-level window receives the change; refresh() applies once and ignores the rest.
  // Qt 6.4 on Windows announces the change only with the platform option darkmode=2, so the
  // setting is also read again whenever the application becomes active (the user comes back
  // from the system's settings).
  const QEvent::Type type = event->type();
  if (type == QEvent::ThemeChange || (type == QEvent::ApplicationActivate && watched == qApp)) refresh();
  return QObject::eventFilter(watched, event);
}

}  // namespace brumelo

#include "moc_theme_controller.cpp"
