/*
 * Splits locale names into language and country by their shape alone, without checking them
 * against a list of known codes, and reads the system's locale through QLocale.
 */
#include "core/platform/device_locale.h"

#include <QLocale>
#include <QRegularExpression>

namespace brumelo {
namespace {

// Two letters or three digits, so the script in "zh-Hant-TW" is passed over and "TW" becomes the
// country.
bool isRegion(QStringView part) {
  if (part.size() == 2) return part[0].isLetter() && part[1].isLetter();
  if (part.size() == 3) return part[0].isDigit() && part[1].isDigit() && part[2].isDigit();
  return false;
}

}  // namespace

LocaleTag LocaleTag::parse(QStringView tag) {
  // Drop an encoding (".UTF-8") or modifier ("@euro") and split at either separator.
  qsizetype end = tag.size();
  // The earliest stop wins, whichever sign it is: "ko_KR.UTF-8" is cut to "ko_KR".
  for (const QChar stop : {QChar(u'.'), QChar(u'@')}) {
    const qsizetype at = tag.indexOf(stop);
    if (at >= 0 && at < end) end = at;
  }
  const QString core = tag.left(end).toString();
  const QStringList parts = core.split(QRegularExpression(QStringLiteral("[-_]")));
  LocaleTag result;
  if (parts.isEmpty()) return result;
  result.language = parts.first().toLower();
  // Starts after the language, so "ja" alone isn't taken for a country.
  for (qsizetype i = 1; i < parts.size(); ++i) {
    if (isRegion(parts[i])) {
      result.country = parts[i].toUpper();
      break;
    }
  }
  return result;
}

QString DeviceLocale::languageCode() const { return LocaleTag::parse(localeName).language; }

DeviceLocale systemDeviceLocale() {
  const QLocale system = QLocale::system();
  return DeviceLocale{system.name(), system.uiLanguages()};
}

}  // namespace brumelo
