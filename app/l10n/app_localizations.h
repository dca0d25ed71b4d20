#pragma once
// The localisation object of the interface language. It carries no texts: it names the active
// language, and every screen keeps its own Korean / Japanese / English texts (see texts.h).
//
// The application holds one active localisation (set once by the root view from the interface
// locale, see app_locale.h). A widget whose locale was set explicitly (QWidget::setLocale) opens
// a scope of its own for itself and its children.
#include <QList>
#include <QLocale>
#include <QString>

class QWidget;

namespace brumelo {

enum class AppLanguage { ko, ja, en };

class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;

  virtual AppLanguage language() const = 0;
  // "ko", "ja" or "en".
  QString languageCode() const;

  // The localisation of the nearest scope of `context`: the closest widget (itself or an
  // ancestor) whose locale was set explicitly, otherwise the application's active one. Part of
  // the screen library (widget_localizations.cpp): the domain names its language instead.
  static const AppLocalizations& of(const QWidget* context = nullptr);

  // The application's active localisation. Until setActive is called it follows the
  // system locale's language (Korean, Japanese, else English).
  static const AppLocalizations& active();

  // Makes the localisation of `locale` the active one, `locale` Qt's default locale (so number
  // and date widgets follow it) and Qt's own catalogue that of its language (qt_translations.h).
  // Throws AppException for an unsupported language.
  static void setActive(const QLocale& locale);

  // The supported locales, language only, in this order: en, ja, ko.
  static QList<QLocale> supportedLocales();
  static bool isSupported(const QLocale& locale);

 protected:
  AppLocalizations() = default;
};

class AppLocalizationsKo final : public AppLocalizations {
 public:
  AppLanguage language() const override { return AppLanguage::ko; }
};

class AppLocalizationsJa final : public AppLocalizations {
 public:
  AppLanguage language() const override { return AppLanguage::ja; }
};

class AppLocalizationsEn final : public AppLocalizations {
 public:
  AppLanguage language() const override { return AppLanguage::en; }
};

// The localisation of a locale, chosen by its language alone (the country is ignored).
// Any language other than en, ja and ko is a programming error: throws AppException
// naming the locale.
const AppLocalizations& lookupAppLocalizations(const QLocale& locale);

}  // namespace brumelo
