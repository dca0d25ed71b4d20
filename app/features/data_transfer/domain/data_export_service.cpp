#include "features/data_transfer/domain/data_export_service.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include "core/workbook/workbook_writer.h"
#include "features/data_transfer/domain/service_exception.h"
#include "features/expense/data/expense_repository.h"
#include "services/category_service.h"
#include "shared/expense_sheet_layout.h"

namespace brumelo {

DataExportService::Snapshot DataExportService::read(const ExportLocalizedStrings& texts) {
  Result<std::vector<ExpenseExportRow>> all = expenses_.getExportRows();
  if (all.isFailure()) throwServiceException(texts.fetchFailed);
  if (all.data().empty()) throwServiceException(texts.noData);
  Snapshot snapshot;
  snapshot.rows = std::move(all.data());
  for (const Category& c : categories_.getCategories()) snapshot.categoryNames.insert(c.id, c.name);
  return snapshot;
}

QByteArray DataExportService::encode(const Snapshot& snapshot, const ExportLocalizedStrings& texts,
                                     CurrencyKind currency) {
  workbook::WorkbookWriter writer(texts.sheetName);
  writeExpenseSheetFrame(writer, 0, texts.headers);
  const QString dateFormat = QStringLiteral("yyyy-MM-dd");
  // Rows come newest first, day by day: the text of the last local day serves until a row leaves it.
  qint64 dayStart = 0;
  qint64 dayEnd = 0;
  QString dayText;
  int sheetRow = 1;
  for (const ExpenseExportRow& e : snapshot.rows) {
    if (e.date < dayStart || e.date >= dayEnd || dayText.isEmpty()) {
      const QDate day = QDateTime::fromMSecsSinceEpoch(e.date, Qt::LocalTime).date();
      dayText = day.toString(dateFormat);
      dayStart = day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
      dayEnd = day.addDays(1).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    }
    writer.setText(0, sheetRow, 0, dayText);
    writer.setNumber(0, sheetRow, 1, exportedAmount(e.amount, currency));
    writer.setText(0, sheetRow, 2, snapshot.categoryNames.value(e.categoryId, texts.unknownCategory));
    writer.setText(0, sheetRow, 3, e.store);
    writer.setText(0, sheetRow, 4, e.memo.value_or(QString()));
    ++sheetRow;
  }
  std::optional<QByteArray> bytes = writer.encode();
  if (!bytes) throwServiceException(texts.fileCreationFailed);
  return *std::move(bytes);
}

QByteArray DataExportService::exportToBytes(const ExportLocalizedStrings& texts, CurrencyKind currency) {
  return encode(read(texts), texts, currency);
}

QCoro::Task<QByteArray> DataExportService::exportInBackground(ExportLocalizedStrings texts, CurrencyKind currency) {
  Snapshot snapshot = read(texts);
  // An exception thrown on the worker comes back through the future as QUnhandledException:
  // catch it there and hand it back whole.
  struct Encoded {
    QByteArray bytes;
    std::exception_ptr failure;
  };
  // The future is named: a temporary inside a co_await expression is not safe with every compiler.
  QFuture<Encoded> running = QtConcurrent::run([snapshot = std::move(snapshot), texts, currency] {
    Encoded out;
    try {
      out.bytes = encode(snapshot, texts, currency);
    } catch (...) {
      out.failure = std::current_exception();
    }
    return out;
  });
  const Encoded encoded = co_await running;
  if (encoded.failure) std::rethrow_exception(encoded.failure);
  co_return encoded.bytes;
}

}  // namespace brumelo
