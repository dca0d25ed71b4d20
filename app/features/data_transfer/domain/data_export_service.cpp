#include "features/data_transfer/domain/data_export_service.h"

#include <QDateTime>
#include <QHash>

#include "features/data_transfer/domain/service_exception.h"
#include "core/workbook/workbook_writer.h"
#include "shared/expense_sheet_layout.h"
#include "features/expense/data/expense_repository.h"
#include "services/category_service.h"

namespace brumelo {

QByteArray DataExportService::exportToBytes(const ExportLocalizedStrings& texts) {
  const Result<std::vector<ExpenseExportRow>> all = expenses_.getExportRows();
  if (all.isFailure()) throwServiceException(texts.fetchFailed);
  if (all.data().empty()) throwServiceException(texts.noData);

  QHash<QString, QString> names;
  for (const Category& c : categories_.getCategories()) names.insert(c.id, c.name);

  workbook::WorkbookWriter writer(texts.sheetName);
  writeExpenseSheetFrame(writer, 0, texts.headers);
  const QString dateFormat = QStringLiteral("yyyy-MM-dd");
  // Rows come newest first, day by day: the text of the last local day serves until a row leaves it.
  qint64 dayStart = 0;
  qint64 dayEnd = 0;
  QString dayText;
  int sheetRow = 1;
  for (const ExpenseExportRow& e : all.data()) {
    if (e.date < dayStart || e.date >= dayEnd || dayText.isEmpty()) {
      const QDate day = QDateTime::fromMSecsSinceEpoch(e.date, Qt::LocalTime).date();
      dayText = day.toString(dateFormat);
      dayStart = day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
      dayEnd = day.addDays(1).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    }
    writer.setText(0, sheetRow, 0, dayText);
    writer.setInteger(0, sheetRow, 1, e.amount);
    writer.setText(0, sheetRow, 2, names.value(e.categoryId, texts.unknownCategory));
    writer.setText(0, sheetRow, 3, e.store);
    writer.setText(0, sheetRow, 4, e.memo.value_or(QString()));
    ++sheetRow;
  }
  std::optional<QByteArray> bytes = writer.encode();
  if (!bytes) throwServiceException(texts.fileCreationFailed);
  return *std::move(bytes);
}

}  // namespace brumelo
