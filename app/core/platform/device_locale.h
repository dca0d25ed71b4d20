#pragma once
// The computer's locale as the application sees it: the operating system's locale name and the
// user's preferred locales. Read from QLocale::system(); tests install a source of their own.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace brumelo {

// A locale tag split into its language (lower case) and country (upper case, empty when the tag
// names none). Accepts "ko-KR", "ko_KR", "ko_KR.UTF-8", "zh-Hant-TW", "ja".
struct LocaleTag {
  QString language;
  QString country;

  static LocaleTag parse(QStringView tag);
  bool operator==(const LocaleTag&) const = default;
};

struct DeviceLocale {
  QString localeName;            // the current locale's name, such as "ko_KR" or "ko_KR.UTF-8"
  QStringList preferredLocales;  // the user's preferred locales in order, such as "en-US"

  // The language code of the current locale, lower case ("ko"); empty when there is none.
  QString languageCode() const;
};

using DeviceLocaleSource = std::function<DeviceLocale()>;

// The locale of this computer, from the installed source.
DeviceLocale deviceLocale();

// The system's own answer: QLocale::system()'s name and UI languages.
DeviceLocale systemDeviceLocale();

// Replaces the source (an empty function restores the system's); returns the previous one.
DeviceLocaleSource setDeviceLocaleSource(DeviceLocaleSource source);

}  // namespace brumelo
