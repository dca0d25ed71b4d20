/*
 * Makes the two outcomes of an import and words them in one line. A success carries counts and
 * texts, from which summary() builds its sentence; a failure carries a finished message.
 */
#include "features/data_transfer/domain/import_result.h"

#include <utility>

namespace brumelo {

ImportResult ImportResult::succeeded(int imported, int total, QStringList rowErrors,
                                     std::optional<ImportLocalizedStrings> texts) {
  ImportResult r;
  r.success = true;
  r.importedCount = imported;
  r.totalCount = total;
  r.rowErrors = std::move(rowErrors);
  r.texts = std::move(texts);
  return r;
}

ImportResult ImportResult::failed(QString message) {
  ImportResult r;
  r.message = std::move(message);
  return r;
}

QString ImportResult::summary() const {
  if (success) {
    if (texts) return texts->summary(totalCount, importedCount);
    return QStringLiteral("Imported %1 of %2 records").arg(importedCount).arg(totalCount);
  }
  // `failed` always sets a message, so the fallbacks below serve a record filled in otherwise,
  // such as a default one.
  if (message) return *message;
  if (texts) return texts->unknownError;
  return QStringLiteral("Unknown error");
}

}  // namespace brumelo
