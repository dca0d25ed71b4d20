#pragma once
// The sentence a user reads for what stopped an import or an export, in their language. The
// technical detail of the error is for the log, not for this text.
#include <QString>
#include <exception>

#include "core/workbook/workbook_error.h"
#include "l10n/app_localizations.h"

namespace brumelo {

QString workbookErrorText(workbook::WorkbookError::Kind kind, AppLanguage language);

// A workbook error by its kind, a ledger failure, a file that cannot be read; `otherwise` for an
// error none of these.
QString importFailureText(const std::exception_ptr& error, AppLanguage language, const QString& otherwise);

// The file at the path exists but cannot be read.
class FileReadError : public AppException {
 public:
  using AppException::AppException;
};

}  // namespace brumelo
