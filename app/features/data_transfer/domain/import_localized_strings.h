#pragma once
// The texts of one language that the template holds and the import reports with.
#include <QString>
#include <QStringList>
#include <functional>

#include "l10n/app_localizations.h"

namespace brumelo {

struct ImportLocalizedStrings {
  AppLanguage language = AppLanguage::en;  // of every text below
  QString sheetName;
  QStringList headers;
  QString guideSheetName;
  QStringList guideLines;  // 13 lines
  QString otherCategory;
  QString fileNotFound;
  QString noData;
  std::function<QString(int row)> rowSaveFailed;
  std::function<QString(int row)> rowParseError;
  QString noImportableData;
  std::function<QString(const QString& error)> importFailed;
  QString fileCreationFailed;
  QString unknownError;
  std::function<QString(int total, int imported)> summary;

  // The record of a language, with these category names on the guide's category line.
  static ImportLocalizedStrings of(AppLanguage language, const QStringList& categoryNames);
};

}  // namespace brumelo
