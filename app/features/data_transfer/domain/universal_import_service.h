#pragma once
// Writes the import template and imports a filled workbook into the ledger.
#include <QByteArray>
#include <QString>

#include "core/workbook/read_limits.h"
#include "features/data_transfer/domain/import_localized_strings.h"
#include "features/data_transfer/domain/import_result.h"

namespace brumelo {

class CategoryService;
class Database;
class ExpenseRepository;

class UniversalImportService {
 public:
  // `database` is the ledger connection the repository writes to: the import holds one
  // transaction on it.
  UniversalImportService(ExpenseRepository& expenses, CategoryService& categories, Database& database,
                         workbook::ReadLimits limits = {})
      : expenses_(expenses), categories_(categories), database_(database), limits_(limits) {}

  // The template workbook. Errors of the services called pass through; an encoding that yields
  // nothing throws "Exception: " + the record's file-creation text.
  QByteArray generateTemplateBytes(const ImportLocalizedStrings& texts);

  // Never throws: every failure is a failed result. The rows are saved in one transaction, each
  // row in a savepoint of its own, so a row that fails leaves the others; pushes to the backend
  // follow the commit.
  ImportResult importFromXls(const QString& path, const ImportLocalizedStrings& texts);

 private:
  ExpenseRepository& expenses_;
  CategoryService& categories_;
  Database& database_;
  workbook::ReadLimits limits_;
};

}  // namespace brumelo
