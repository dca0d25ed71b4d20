#include "features/data_transfer/domain/universal_import_service.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>

#include "core/calendar.h"
#include "core/log_categories.h"
#include "core/workbook/workbook_error.h"
#include "core/workbook/workbook_reader.h"
#include "core/workbook/workbook_writer.h"
#include "data/database.h"
#include "shared/expense_sheet_layout.h"
#include "features/data_transfer/domain/import_cell_reading.h"
#include "features/data_transfer/domain/import_failure_text.h"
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

namespace {

struct NumberedRow {
  int number;  // the row's number in the spreadsheet
  ParsedImportRow row;
};

// What the worker thread makes of the file: the rows to save, the rows it skipped and those whose
// parsing threw; or why it could not read the file at all.
struct ParsedImportFile {
  bool fileFound = true;
  bool hasRows = false;
  std::vector<NumberedRow> rows;
  std::vector<int> parseErrors;  // row numbers
  int skipped = 0;
  std::exception_ptr failure;
};

int chooseImportSheet(const std::vector<QString>& names, const QString& sheetName, const QString& guideSheetName) {
  for (const QString& wanted : {sheetName, QStringLiteral("지출내역")}) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == wanted) return static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] != guideSheetName && names[i] != QStringLiteral("사용안내")) return static_cast<int>(i);
  }
  return -1;
}

// Runs on a worker thread: it needs no ledger, only the file.
ParsedImportFile parseImportFile(const QString& path, const QString& sheetName, const QString& guideSheetName,
                                 const workbook::ReadLimits& limits) {
  ParsedImportFile parsed;
  try {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
      parsed.fileFound = false;
      return parsed;
    }
    // Checked before reading, so a huge file is never loaded whole.
    if (info.size() > limits.maxFileBytes) {
      throw workbook::WorkbookError(workbook::WorkbookError::Kind::fileTooLarge,
                                    QStringLiteral("The workbook file is too large"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      throw FileReadError(QStringLiteral("Cannot read %1: %2").arg(info.fileName(), file.errorString()));
    }
    workbook::WorkbookReader reader(file.readAll(), limits);
    file.close();
    const int sheet = chooseImportSheet(reader.sheetNames(), sheetName, guideSheetName);
    if (sheet < 0) return parsed;
    reader.forEachRow(sheet, [&](int index, const workbook::SheetRow& row) {
      parsed.hasRows = true;
      if (index == 0 || row.cells.empty()) return;
      try {
        if (std::optional<ParsedImportRow> values = parseImportRow(row)) {
          parsed.rows.push_back({index + 1, *std::move(values)});
        } else {
          ++parsed.skipped;
        }
      } catch (...) {
        parsed.parseErrors.push_back(index + 1);
        ++parsed.skipped;
      }
    });
  } catch (...) {
    parsed.failure = std::current_exception();
  }
  return parsed;
}

}  // namespace

QCoro::Task<ImportResult> UniversalImportService::importFromXls(QString path, ImportLocalizedStrings texts,
                                                                Progress progress) {
  const auto failed = [&](const std::exception_ptr& error) {
    qCWarning(lcFiles) << "Import failed:" << errorText(error);
    return ImportResult::failed(texts.importFailed(importFailureText(error, texts.language, texts.unknownError)));
  };
  // The rows belong to whoever was signed in as the import began, also once the file is read.
  const WriteOwner owner = database_.claimWrite();
  // The future is named: a temporary inside a co_await expression is not safe with every compiler.
  QFuture<ParsedImportFile> reading =
      QtConcurrent::run(parseImportFile, path, texts.sheetName, texts.guideSheetName, limits_);
  ParsedImportFile parsed = co_await reading;
  if (!parsed.fileFound) co_return ImportResult::failed(texts.fileNotFound);
  if (parsed.failure) co_return failed(parsed.failure);
  if (!parsed.hasRows) co_return ImportResult::failed(texts.noData);

  try {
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
    int skipped = parsed.skipped;
    std::vector<std::pair<int, QString>> rowErrors;
    for (const int number : parsed.parseErrors) rowErrors.emplace_back(number, texts.rowParseError(number));
    const int total = static_cast<int>(parsed.rows.size());
    // Rows share their days: each day's local midnight is worked out once.
    QHash<QDate, qint64> dayStarts;
    // The import keeps its transaction across turns of the event loop: it waits for a job that
    // holds the write turn, then holds it to its end.
    co_await database_.writeTurn();
    Transaction all(database_, Transaction::Span::acrossTurns, owner);
    // SQLite may end the transaction itself (a full disk, an I/O error); a savepoint opened after
    // that would start a transaction of its own and store the rows that follow one by one.
    const auto stopIfTransactionEnded = [&] { requireOpenTransaction(database_, QStringLiteral("the import")); };
    ChunkClock chunk(pacing_, all);
    for (int i = 0; i < total; ++i) {
      const NumberedRow& item = parsed.rows[static_cast<size_t>(i)];
      const ParsedImportRow& row = item.row;
      try {
        const QString categoryId = row.category.isEmpty() ? fallbackId : idByName.value(row.category, fallbackId);
        Expense expense;
        expense.store = !row.store.isEmpty()      ? row.store
                        : !row.category.isEmpty() ? row.category
                                                  : displayName(categoryId);
        expense.amount = row.amount;
        expense.categoryId = categoryId;
        auto dayStart = dayStarts.constFind(row.date);
        if (dayStart == dayStarts.constEnd()) {
          dayStart = dayStarts.insert(row.date, calendar::startOfDay(row.date).toMSecsSinceEpoch());
        }
        expense.date = *dayStart;
        if (!row.memo.isEmpty()) expense.memo = row.memo;
        Transaction one(database_);
        if (expenses_.save(expense).isSuccess()) {
          one.commit();
          ++imported;
        } else {
          rowErrors.emplace_back(item.number, texts.rowSaveFailed(item.number));  // the savepoint undoes it
        }
      } catch (...) {
        rowErrors.emplace_back(item.number, texts.rowParseError(item.number));
        ++skipped;
      }
      stopIfTransactionEnded();
      const bool last = i + 1 == total;
      if (chunk.add(1) || last) {
        if (progress) progress(i + 1, total);
        if (!last) {
          co_await chunk.nextChunk();
          stopIfTransactionEnded();
        }
      }
    }
    if (imported == 0) co_return ImportResult::failed(texts.noImportableData);
    // The commit waits for the disk on a worker thread; the window keeps answering meanwhile.
    std::vector<std::function<void()>> reports = co_await all.commitOffThread();
    // The rows are stored; the reports of them to the write observer follow a few at a time.
    co_await chunk.runReports(std::move(reports));
    std::stable_sort(rowErrors.begin(), rowErrors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList errors;
    for (auto& [number, text] : rowErrors) errors << std::move(text);
    co_return ImportResult::succeeded(imported, skipped + imported, errors, texts);
  } catch (...) {
    co_return failed(std::current_exception());
  }
}

}  // namespace brumelo
