/*
 * Builds an xlsx file through libxlsxwriter in a temporary folder and reads the finished file back
 * into memory. The constructor opens the workbook and adds the first sheet, the setters pass cells
 * to the library's sheets, and encode closes the workbook, which writes the file. An error in a
 * setter does not stop the work: it sets a shared flag that encode checks after closing. Since
 * encode ends the workbook, it can give bytes only once.
 */
#include "core/workbook/workbook_writer.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <utility>
#include <vector>

namespace brumelo::workbook {

namespace {

// A text cut to the cell limit, counted in UTF-16 units as spreadsheet programs count it, never
// splitting a pair. Then a literal "_xHHHH_" gets its underscore escaped (_x005F_), or a reader
// would turn it into the character it names.
QByteArray cellTextUtf8(const QString& text) {
  QString cut = text;
  if (cut.size() > WorkbookWriter::kMaxTextLength) {
    qsizetype end = WorkbookWriter::kMaxTextLength;
    // If the last unit kept is the first half of a pair, the cut moves back from 32767 to 32766
    // units.
    if (cut.at(end - 1).isHighSurrogate()) --end;
    cut.truncate(end);
  }
  if (!cut.contains(QLatin1String("_x"))) return cut.toUtf8();
  // The lookahead matches the underscore alone, so one that ends a sequence and starts the next is
  // still found: "_x0041_x0042_" becomes "_x005F_x0041_x005F_x0042_".
  static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
  return cut.replace(escapeLike, QStringLiteral("_x005F_")).toUtf8();
}
}  // namespace

struct WorkbookWriter::State {
  QTemporaryDir folder;
  QByteArray path;
  lxw_workbook* book = nullptr;
  // These pointers, like those in formats, belong to book and must not be used once it is closed
  // or freed.
  std::vector<lxw_worksheet*> sheets;
  std::vector<std::pair<CellStyle, lxw_format*>> formats;  // few styles: a list beats a hash
  bool failed = false;

  lxw_worksheet* sheetAt(int index) {
    if (index < 0 || index >= static_cast<int>(sheets.size())) {
      failed = true;
      return nullptr;
    }
    return sheets[static_cast<size_t>(index)];
  }

  // Null stands for the default look, which a plain style gets without a format of its own. Equal
  // styles share one format, so a sheet with thousands of bold cells adds just one.
  lxw_format* formatFor(const CellStyle& style) {
    if (style.isPlain()) return nullptr;
    for (const auto& [known, format] : formats) {
      if (known == style) return format;
    }
    lxw_format* format = workbook_add_format(book);
    if (!format) {
      failed = true;
      return nullptr;
    }
    if (style.bold) format_set_bold(format);
    if (style.fontColor) format_set_font_color(format, *style.fontColor);
    if (style.fillColor) {
      format_set_pattern(format, LXW_PATTERN_SOLID);
      format_set_bg_color(format, *style.fillColor);
    }
    if (style.centered) format_set_align(format, LXW_ALIGN_CENTER);
    if (style.wrapText) format_set_text_wrap(format);
    formats.emplace_back(style, format);
    return format;
  }

  void check(lxw_error error) {
    if (error != LXW_NO_ERROR) failed = true;
  }
};

WorkbookWriter::WorkbookWriter(const QString& firstSheetName) : state_(std::make_unique<State>()) {
  // Without a folder, book stays null and sheets stays empty, so later calls do nothing but fail
  // and encode gives nothing.
  if (!state_->folder.isValid()) {
    state_->failed = true;
    return;
  }
  state_->path = QFile::encodeName(state_->folder.filePath(QStringLiteral("book.xlsx")));
  const QByteArray tempFolder = QFile::encodeName(state_->folder.path());
  lxw_workbook_options options{};
  options.tmpdir = const_cast<char*>(tempFolder.constData());  // copied by the library
  state_->book = workbook_new_opt(state_->path.constData(), &options);
  if (!state_->book || addSheet(firstSheetName) != 0) state_->failed = true;
}

WorkbookWriter::~WorkbookWriter() {
  if (state_->book) lxw_workbook_free(state_->book);
}

// A refused name does not set the flag here, so a caller may try another one. Using the returned
// -1 as a sheet index does set it, through sheetAt.
int WorkbookWriter::addSheet(const QString& name) {
  if (!state_->book) return -1;
  const QByteArray utf8 = name.toUtf8();
  lxw_worksheet* sheet = workbook_add_worksheet(state_->book, utf8.constData());
  if (!sheet) return -1;
  state_->sheets.push_back(sheet);
  return static_cast<int>(state_->sheets.size()) - 1;
}

void WorkbookWriter::setText(int sheet, int row, int column, const QString& text, const CellStyle& style) {
  lxw_worksheet* target = state_->sheetAt(sheet);
  if (!target) return;
  lxw_format* format = state_->formatFor(style);
  if (text.isEmpty()) {
    if (format) state_->check(worksheet_write_blank(target, row, static_cast<lxw_col_t>(column), format));
    return;
  }
  const QByteArray utf8 = cellTextUtf8(text);
  state_->check(worksheet_write_string(target, row, static_cast<lxw_col_t>(column), utf8.constData(), format));
}

// Cuts 2.9 to 2 and -2.7 to -2. Infinity and NaN pass through trunc unchanged and are refused in
// setNumber.
void WorkbookWriter::setInteger(int sheet, int row, int column, double value, const CellStyle& style) {
  // + 0.0 turns the -0 that trunc gives for small negatives into 0.
  setNumber(sheet, row, column, std::trunc(value) + 0.0, style);
}

void WorkbookWriter::setNumber(int sheet, int row, int column, double value, const CellStyle& style) {
  lxw_worksheet* target = state_->sheetAt(sheet);
  if (!target) return;
  if (!std::isfinite(value)) {  // the file format has no spelling for these
    state_->failed = true;
    return;
  }
  state_->check(worksheet_write_number(target, row, static_cast<lxw_col_t>(column), value, state_->formatFor(style)));
}

void WorkbookWriter::setColumnWidth(int sheet, int column, double width) {
  lxw_worksheet* target = state_->sheetAt(sheet);
  if (!target) return;
  const auto col = static_cast<lxw_col_t>(column);
  state_->check(worksheet_set_column(target, col, col, width, nullptr));
}

std::optional<QByteArray> WorkbookWriter::encode() {
  if (!state_->book) return std::nullopt;
  const lxw_error closed = workbook_close(state_->book);  // frees the workbook whatever it answers
  // Cleared so that the destructor does not free the workbook a second time.
  state_->book = nullptr;
  // The flag is tested only after closing, so the workbook is released even when an earlier call
  // failed.
  if (closed != LXW_NO_ERROR || state_->failed) return std::nullopt;
  QFile file(QFile::decodeName(state_->path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) return std::nullopt;
  return bytes;
}

}  // namespace brumelo::workbook
