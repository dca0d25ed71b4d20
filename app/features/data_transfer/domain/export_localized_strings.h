#pragma once
// The texts of one language that the expense export writes and fails with.
#include <QString>
#include <QStringList>

#include "l10n/app_localizations.h"

namespace brumelo {

struct ExportLocalizedStrings {
  QString sheetName;
  QStringList headers;
  QString unknownCategory;
  QString fetchFailed;
  QString noData;
  QString fileCreationFailed;

  static ExportLocalizedStrings of(AppLanguage language);
};

}  // namespace brumelo
