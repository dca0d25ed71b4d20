#include "features/data_transfer/domain/universal_import_service.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <exception>

#include "core/calendar.h"
#include "core/workbook/workbook_error.h"
#include "core/workbook/workbook_reader.h"
#include "core/workbook/workbook_writer.h"
#include "data/database.h"
#include "shared/expense_sheet_layout.h"
#include "features/data_transfer/domain/import_cell_reading.h"
#include "features/data_transfer/domain/service_exception.h"
#include "features/expense/data/expense_repository.h"
#include "services/category_service.h"

namespace brumelo {

namespace {

struct ParsedImportRow {
  QDate date;
  double amount = 0;
  QString category;
  QString store;
  QString memo;
};

QString importCellText(const workbook::SheetRow& row, int column) {
  const workbook::CellValue* value = row.value(column);
  return value ? value->textForm().trimmed() : QString();
}

std::optional<ParsedImportRow> parseImportRow(const workbook::SheetRow& row) {
  if (row.cellSlots() < 2) return std::nullopt;
  const std::optional<QDate> date = importCellDate(row.value(0));
  if (!date) return std::nullopt;
  const double amount = importCellAmount(row.value(1));
  if (!(amount > 0)) return std::nullopt;
  return ParsedImportRow{*date, amount, importCellText(row, 2), importCellText(row, 3), importCellText(row, 4)};
}

const workbook::Sheet* chooseImportSheet(const workbook::Workbook& book, const ImportLocalizedStrings& texts) {
  if (const workbook::Sheet* s = book.sheet(texts.sheetName)) return s;
  if (const workbook::Sheet* s = book.sheet(QStringLiteral("지출내역"))) return s;
  for (const workbook::Sheet& s : book.sheets) {
    if (s.name != texts.guideSheetName && s.name != QStringLiteral("사용안내")) return &s;
  }
  return nullptr;
}

}  // namespace

QByteArray UniversalImportService::generateTemplateBytes(const ImportLocalizedStrings& texts) {
  const std::vector<Category> categories = categories_.getCategories();
  const auto categoryName = [&](size_t i) { return i < categories.size() ? categories[i].name : QString(); };
  workbook::WorkbookWriter writer(texts.sheetName);
  writeExpenseSheetFrame(writer, 0, texts.headers);
  workbook::CellStyle sample;
  sample.fillColor = 0xFFF2CC;
  const QString samples[3][2] = {{QStringLiteral("2025-01-15"), QStringLiteral("15000")},
                                 {QStringLiteral("2025-01-14"), QStringLiteral("3500")},
                                 {QStringLiteral("2025-01-14"), QStringLiteral("45000")}};
  for (int i = 0; i < 3; ++i) {
    const QString values[5] = {samples[i][0], samples[i][1], categoryName(static_cast<size_t>(i)), QString(),
                               QString()};
    for (int column = 0; column < 5; ++column) writer.setText(0, i + 1, column, values[column], sample);
  }
  const int guide = writer.addSheet(texts.guideSheetName);
  workbook::CellStyle wrap;
  wrap.wrapText = true;
  for (int line = 0; line < texts.guideLines.size(); ++line)
    writer.setText(guide, line, 0, texts.guideLines[line], wrap);
  writer.setColumnWidth(guide, 0, 60);
  std::optional<QByteArray> bytes = writer.encode();
  if (!bytes) throwServiceException(texts.fileCreationFailed);
  return *std::move(bytes);
}

ImportResult UniversalImportService::importFromXls(const QString& path, const ImportLocalizedStrings& texts) {
  try {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return ImportResult::failed(texts.fileNotFound);
    // Checked before reading, so a huge file is never loaded whole.
    if (info.size() > limits_.maxFileBytes)
      throw workbook::WorkbookError(QStringLiteral("The workbook file is too large"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw AppException(QStringLiteral("Cannot read ") + info.fileName());
    const workbook::Workbook book = workbook::readWorkbook(file.readAll(), limits_);
    const workbook::Sheet* sheet = chooseImportSheet(book, texts);
    if (!sheet || sheet->rows.empty()) return ImportResult::failed(texts.noData);

    const std::vector<Category> categories = categories_.getCategories();
    if (categories.empty()) throwServiceException(QStringLiteral("No categories"));
    QHash<QString, QString> idByName;
    for (const Category& c : categories) idByName.insert(c.name, c.id);
    QString fallbackId = categories.front().id;
    for (const Category& c : categories) {
      if (c.id == QLatin1String("other")) {
        fallbackId = c.id;
        break;
      }
    }
    const auto displayName = [&](const QString& id) {
      // The first name, in the service's order, that the map still ties to this id.
      for (const Category& c : categories) {
        if (idByName.value(c.name) == id) return c.name;
      }
      return texts.otherCategory;
    };

    int imported = 0;
    int skipped = 0;
    QStringList rowErrors;
    // Rows share their days: each day's local midnight is worked out once.
    QHash<QDate, qint64> dayStarts;
    Transaction all(database_);
    for (const auto& [index, row] : sheet->rows) {
      if (index == 0 || row.cells.empty()) continue;
      const int rowNumber = index + 1;
      try {
        const std::optional<ParsedImportRow> parsed = parseImportRow(row);
        if (!parsed) {
          ++skipped;
          continue;
        }
        const QString categoryId =
            parsed->category.isEmpty() ? fallbackId : idByName.value(parsed->category, fallbackId);
        Expense expense;
        expense.store = !parsed->store.isEmpty()      ? parsed->store
                        : !parsed->category.isEmpty() ? parsed->category
                                                      : displayName(categoryId);
        expense.amount = parsed->amount;
        expense.categoryId = categoryId;
        auto dayStart = dayStarts.constFind(parsed->date);
        if (dayStart == dayStarts.constEnd()) {
          dayStart = dayStarts.insert(parsed->date, calendar::startOfDay(parsed->date).toMSecsSinceEpoch());
        }
        expense.date = *dayStart;
        if (!parsed->memo.isEmpty()) expense.memo = parsed->memo;
        Transaction one(database_);
        if (expenses_.save(expense).isSuccess()) {
          one.commit();
          ++imported;
        } else {
          rowErrors << texts.rowSaveFailed(rowNumber);  // the savepoint undoes what the save left
        }
      } catch (...) {
        rowErrors << texts.rowParseError(rowNumber);
        ++skipped;
      }
    }
    if (imported == 0) return ImportResult::failed(texts.noImportableData);
    all.commit();
    return ImportResult::succeeded(imported, skipped + imported, rowErrors, texts);
  } catch (...) {
    return ImportResult::failed(texts.importFailed(errorText(std::current_exception())));
  }
}

}  // namespace brumelo
