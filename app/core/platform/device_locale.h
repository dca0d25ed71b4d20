#pragma once
// The computer's locale as the application sees it: the operating system's locale name and the
// user's preferred locales. Code reads it from deviceLocaleProvider (QLocale::system() unless the
// container overrides it); a plain function that needs it takes it as an argument.
#include <QString>
#include <QStringList>
#include <QStringView>

#include "core/providers/provider.h"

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

// The system's own answer: QLocale::system()'s name and UI languages.
DeviceLocale systemDeviceLocale();

// The locale of this computer for every builder that depends on it (currency detection, the
// interface language, the currency setting's visibility). A test overrides it in its container.
inline const Provider<DeviceLocale> deviceLocaleProvider{"deviceLocaleProvider",
                                                         [](Ref&) { return systemDeviceLocale(); }};

}  // namespace brumelo
