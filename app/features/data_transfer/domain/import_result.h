#pragma once
// The outcome of one import.
#include <QString>
#include <QStringList>
#include <optional>

#include "features/data_transfer/domain/import_localized_strings.h"

namespace brumelo {

struct ImportResult {
  bool success = false;
  int importedCount = 0;
  int totalCount = 0;
  std::optional<QString> message;               // only on failure
  QStringList rowErrors;                        // empty on failure
  std::optional<ImportLocalizedStrings> texts;  // only on success

  static ImportResult succeeded(int imported, int total, QStringList rowErrors,
                                std::optional<ImportLocalizedStrings> texts);
  static ImportResult failed(QString message);

  // The one line shown to the user.
  QString summary() const;
};

}  // namespace brumelo
