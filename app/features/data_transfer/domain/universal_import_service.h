#pragma once
// Writes the import template and imports a filled workbook into the ledger.
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>

#include "core/workbook/read_limits.h"
#include "data/chunked_work.h"
#include "features/data_transfer/domain/import_localized_strings.h"
#include "features/data_transfer/domain/import_result.h"

namespace brumelo {

class CategoryService;
class Database;
class ExpenseRepository;

// How the import shares the UI thread while it writes its rows.
using ImportPacing = ChunkPacing;

class UniversalImportService {
 public:
  // Rows saved so far and rows to save, after each chunk.
  using Progress = std::function<void(int saved, int total)>;

  // `database` is the ledger connection the repository writes to: the import holds one
  // transaction on it.
  UniversalImportService(ExpenseRepository& expenses, CategoryService& categories, Database& database,
                         workbook::ReadLimits limits = {}, ImportPacing pacing = {})
      : expenses_(expenses), categories_(categories), database_(database), limits_(limits), pacing_(pacing) {}

  // The template workbook. Errors of the services called pass through; an encoding that yields
  // nothing throws "Exception: " + the record's file-creation text.
  QByteArray generateTemplateBytes(const ImportLocalizedStrings& texts);

  // Never throws: every failure is a failed result, its detail in the record's language (the
  // technical detail goes to the log). The file is read and its rows parsed on a worker thread,
  // one row at a time; then the rows are saved in one transaction, each row in a savepoint of its
  // own so that a row that fails leaves the others, in chunks that return to the event loop.
  // When SQLite ends the transaction itself (a full disk, an I/O error) the import stops at once
  // with nothing stored. Pushes to the backend follow the commit. The service must outlive the task.
  QCoro::Task<ImportResult> importFromXls(QString path, ImportLocalizedStrings texts, Progress progress = {});

 private:
  ExpenseRepository& expenses_;
  CategoryService& categories_;
  Database& database_;
  workbook::ReadLimits limits_;
  ImportPacing pacing_;
};

}  // namespace brumelo
