#include "l10n/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace brumelo {
namespace {

struct InstalledCatalogue {
  QPointer<QTranslator> translator;
  QString languageCode;
};

InstalledCatalogue& installed() {
  static InstalledCatalogue catalogue;
  return catalogue;
}

}  // namespace

void useQtTranslations(const QString& languageCode) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  InstalledCatalogue& current = installed();
  // Installing sends every widget a LanguageChange event: skip it when nothing changes.
  if (current.languageCode == languageCode && (current.translator || languageCode == QLatin1String("en"))) return;
  if (current.translator) {
    QCoreApplication::removeTranslator(current.translator);
    delete current.translator;
  }
  current.languageCode = languageCode;
  if (languageCode == QLatin1String("en")) return;
  // Owned by the application so it goes with it, whichever of the two ends first.
  auto* translator = new QTranslator(app);
  if (!translator->load(QStringLiteral("qtbase_") + languageCode, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return;
  }
  current.translator = translator;
}

}  // namespace brumelo
