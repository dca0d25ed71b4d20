#pragma once
// Builds the workbook of every live expense, newest first. It only reads.
#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <vector>

#include "core/currency/currency_config.h"
#include "features/data_transfer/domain/export_localized_strings.h"
#include "features/expense/data/expense_export_row.h"

namespace brumelo {

class CategoryService;
class ExpenseRepository;

class DataExportService {
 public:
  DataExportService(ExpenseRepository& expenses, CategoryService& categories)
      : expenses_(expenses), categories_(categories) {}

  // The encoded workbook. Amounts are whole numbers (cut toward zero) in won and yen, and keep
  // their cents in dollars. Throws AppException "Exception: " + one of the record's messages when
  // the expenses cannot be read, there are none, or encoding fails; errors of the services
  // called pass through.
  QByteArray exportToBytes(const ExportLocalizedStrings& texts, CurrencyKind currency = CurrencyKind::krw);

  // The same, with the workbook encoded on a worker thread while the event loop runs; the ledger
  // is read before, on the calling thread. The service must outlive the task.
  QCoro::Task<QByteArray> exportInBackground(ExportLocalizedStrings texts, CurrencyKind currency = CurrencyKind::krw);

 private:
  struct Snapshot {
    std::vector<ExpenseExportRow> rows;
    QHash<QString, QString> categoryNames;  // by id
  };
  // The rows and category names, read from the ledger; throws as exportToBytes does.
  Snapshot read(const ExportLocalizedStrings& texts);
  // Touches no ledger: safe on any thread.
  static QByteArray encode(const Snapshot& snapshot, const ExportLocalizedStrings& texts, CurrencyKind currency);

  ExpenseRepository& expenses_;
  CategoryService& categories_;
};

}  // namespace brumelo
