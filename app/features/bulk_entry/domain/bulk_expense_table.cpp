/*
 * Holds the grid's expense rows and answers a view's queries about their text, tint, tool tips and
 * state. Each row is a shared record, so a record can outlive its place in the grid. Single edits
 * come in through setData or chooseCategory and end in rowChanged; paste, replaceRows and
 * removeRecords change whole blocks and signal them themselves. A row's state is worked out on
 * request from its text and currentYear_, so whatever alters either has to emit dataChanged or a
 * reset for the view to follow.
 */
#include "features/bulk_entry/domain/bulk_expense_table.h"

#include <QColor>
#include <QDate>
#include <algorithm>
#include <unordered_set>

#include "l10n/texts.h"

namespace brumelo {

namespace {

// The null for the number and delete columns carries meaning: through it data gives no text,
// setData refuses the write and flags leaves out the editable bit. A new text column needs a case
// here before it can be edited.
QString* field(BulkExpenseRow& row, int column) {
  switch (column) {
    case BulkExpenseTable::dateColumn:
      return &row.date;
    case BulkExpenseTable::amountColumn:
      return &row.amount;
    case BulkExpenseTable::categoryColumn:
      return &row.category;
    case BulkExpenseTable::storeColumn:
      return &row.store;
    case BulkExpenseTable::memoColumn:
      return &row.memo;
    default:
      return nullptr;
  }
}

}  // namespace

BulkExpenseTable::BulkExpenseTable(QObject* parent)
    : QAbstractTableModel(parent), currentYear_(QDate::currentDate().year()) {
  // No insert signals are needed here, since no view can be attached during construction.
  for (int i = 0; i < kInitialRows; ++i) rows_.push_back(std::make_shared<BulkExpenseRow>());
}

int BulkExpenseTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BulkExpenseTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// The empty test comes first, so a blank row is not reported as invalid for lacking its fields. An
// index out of range throws, because row() uses at().
BulkExpenseTable::RowState BulkExpenseTable::rowState(int index) const {
  const BulkExpenseRow& record = row(index);
  if (record.isEmpty()) return RowState::empty;
  return record.isValid(currentYear_) ? RowState::valid : RowState::invalid;
}

void BulkExpenseTable::setCurrentYear(int year) {
  if (year == currentYear_) return;
  currentYear_ = year;
  // The year takes part in isValid, so any row may switch between valid and invalid, and the whole
  // grid is signalled.
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

QVariant BulkExpenseTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // The reference is not const because field() hands out writable pointers; this const method only
  // reads through it.
  BulkExpenseRow& record = *rows_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      // The number comes from the position and is not stored, so it shifts when a row above is
      // removed.
      if (index.column() == numberColumn) return index.row() + 1;
      const QString* text = field(record, index.column());
      return text ? QVariant(*text) : QVariant();
    }
    case Qt::BackgroundRole:
      switch (rowState(index.row())) {
        case RowState::empty:
          return {};
        case RowState::valid:
          return QColor::fromRgbF(0x22 / 255.0, 0xC5 / 255.0, 0x5E / 255.0, 0.03);
        case RowState::invalid:
          return QColor::fromRgbF(0xF5 / 255.0, 0x9E / 255.0, 0x0B / 255.0, 0.05);
      }
      return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: {
      // What the delete mark says to a pointer and to a screen reader; an amount that does not
      // read says why.
      if (index.column() == deleteColumn && !record.isEmpty()) return QStringLiteral("%1행 삭제").arg(index.row() + 1);
      // Only the amount column can have a reason. The tool tip shows it alone, while the
      // accessible text puts the typed amount in front, as "amount, reason".
      const QString reason = index.column() == amountColumn ? amountReason(index.row()) : QString();
      if (reason.isEmpty()) return {};
      return role == Qt::ToolTipRole ? reason : record.amount + QStringLiteral(", ") + reason;
    }
    case rowStateRole:
      return static_cast<int>(rowState(index.row()));
    case categoryIdRole:
      // A row without a chosen category gives an invalid QVariant, which the delegate reads as "no
      // category" and then draws the typed text.
      return record.categoryId ? QVariant(*record.categoryId) : QVariant();
    case removableRole:
      return !record.isEmpty();
    default:
      return {};
  }
}

QVariant BulkExpenseTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  // The titles stand in the order of the Column enum. The " *" suffix is cut off again by the
  // delegate when it names an editor.
  static const char* const titles[kColumnCount] = {"#", "날짜 *", "금액 *", "카테고리", "사용처", "메모", ""};
  return section >= 0 && section < kColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

bool BulkExpenseTable::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
  QString* text = field(*rows_[index.row()], index.column());
  if (!text) return false;
  const QString next = value.toString();
  // Unchanged text counts as accepted but sends no signal, so committing an editor twice does not
  // redraw the row a second time.
  if (*text == next) return true;
  *text = next;
  rowChanged(index.row());
  return true;
}

Qt::ItemFlags BulkExpenseTable::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // BulkGridView::isStop reads this flag, so it also decides which text cells Tab stops at.
  if (field(*rows_[index.row()], index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

// Rows keep their category text and id. The column is still signalled, because the delegate looks
// up the name and icon in this list by id.
void BulkExpenseTable::setCategories(std::vector<Category> categories) {
  categories_ = std::move(categories);
  if (!rows_.empty()) emit dataChanged(index(0, categoryColumn), index(rowCount() - 1, categoryColumn));
}

void BulkExpenseTable::addRows(int count) {
  if (count <= 0) return;
  // The last row is inclusive: with 5 rows and a count of 3 the range is 5 to 7. It must be
  // announced before rows_ grows, while rowCount() still gives the old size.
  beginInsertRows({}, rowCount(), rowCount() + count - 1);
  for (int i = 0; i < count; ++i) rows_.push_back(std::make_shared<BulkExpenseRow>());
  endInsertRows();
}

// The parameter hides the model's index() method, hence this->index below. After the erase the
// same number denotes the row that moved up; if the last row went, it equals rowCount() and no
// numbers need redrawing.
void BulkExpenseTable::removeRow(int index) {
  if (rows_.size() <= 1 || index < 0 || index >= rowCount()) return;
  beginRemoveRows({}, index, index);
  rows_.erase(rows_.begin() + index);
  endRemoveRows();
  // The numbers below it change.
  if (index < rowCount()) emit dataChanged(this->index(index, 0), this->index(rowCount() - 1, 0));
}

void BulkExpenseTable::chooseCategory(int index, const QString& categoryId) {
  if (index < 0 || index >= rowCount()) return;
  BulkExpenseRow& record = *rows_[index];
  record.categoryId = categoryId;
  for (const Category& category : categories_) {
    if (category.id == categoryId) {
      // The name is copied into the record, so the row's text stays as it is when the list is
      // replaced later. An id that is not in the list leaves the earlier text in place.
      record.category = category.name;
      break;
    }
  }
  rowChanged(index);
}

void BulkExpenseTable::replaceRows(std::vector<BulkExpenseRow> rows) {
  // A reset makes attached views drop their indexes and editors, which would otherwise refer to
  // the old rows.
  beginResetModel();
  // Records a running save holds stay alive there; the grid takes new ones.
  rows_.clear();
  rows_.reserve(rows.size());
  for (BulkExpenseRow& record : rows) rows_.push_back(std::make_shared<BulkExpenseRow>(std::move(record)));
  endResetModel();
}

void BulkExpenseTable::removeRecords(const std::vector<std::shared_ptr<BulkExpenseRow>>& records) {
  if (records.empty()) return;
  // Records are matched by address, not by content, so two rows with equal text stay distinct and
  // a row that has moved is still found. Records already replaced by replaceRows match nothing,
  // and the new rows stay.
  const std::unordered_set<const BulkExpenseRow*> gone = [&records] {
    std::unordered_set<const BulkExpenseRow*> set;
    for (const auto& record : records) set.insert(record.get());
    return set;
  }();
  beginResetModel();
  std::erase_if(rows_, [&gone](const std::shared_ptr<BulkExpenseRow>& record) { return gone.contains(record.get()); });
  // The blank row goes in before the reset ends, so views do not see a grid without rows.
  if (rows_.empty()) rows_.push_back(std::make_shared<BulkExpenseRow>());
  endResetModel();
}

BulkExpenseTable::Pasted BulkExpenseTable::paste(const QString& text, int start) {
  QStringList lines;
  // Trimming serves the test alone; the line is kept as it came, because a leading tab stands for
  // an empty first cell. A line of nothing but tabs counts as blank.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (!line.trimmed().isEmpty()) lines.append(line);
  }
  if (lines.isEmpty()) return {};
  // With 5 rows, start 4 and 3 lines, needed is 7, so 2 rows are added and rows 4 to 6 filled. No
  // row is then left after the block, so 3 more follow, giving 10, and the result is {3, 4}.
  const int startRow = std::clamp(start, 0, rowCount() - 1);
  const int needed = startRow + static_cast<int>(lines.size());
  if (needed > rowCount()) addRows(needed - rowCount());
  // Each target record is overwritten as a whole, so nothing of its earlier content remains.
  for (int i = 0; i < lines.size(); ++i) {
    *rows_[startRow + i] = bulkRowFromCells(lines[i].split(QLatin1Char('\t')), categories_);
  }
  const int after = rowCount() - needed;
  if (after < kRowsAfterBlock) addRows(kRowsAfterBlock - after);
  // addRows announces the rows it appends; this covers the records overwritten in place.
  emit dataChanged(index(startRow, 0), index(needed - 1, kColumnCount - 1));
  return {static_cast<int>(lines.size()), startRow};
}

QString BulkExpenseTable::pastedMessage(const Pasted& pasted) {
  return QStringLiteral("%1건의 데이터를 %2행부터 붙여넣었습니다").arg(pasted.lines).arg(pasted.startRow + 1);
}

QString BulkExpenseTable::amountReason(int index) const {
  const BulkExpenseRow& record = row(index);
  // A blank row has no amount either, but it is not a mistake to report.
  if (record.isEmpty()) return {};
  return bulkAmountProblemText(readBulkAmount(record.amount).problem);
}

// If the rows with indexes 2, 4 and 7 fail, first is 2 and more is 2, so the Korean text is "3행:
// ", the reason of that row and " (외 2행)".
QString BulkExpenseTable::amountReasons() const {
  int first = -1;
  int more = 0;
  for (int i = 0; i < rowCount(); ++i) {
    if (amountReason(i).isEmpty()) continue;
    if (first < 0) {
      first = i;
    } else {
      ++more;
    }
  }
  if (first < 0) return {};
  const QString number = QString::number(first + 1);
  QString text = tr3(QStringLiteral("%1행: ").arg(number), QStringLiteral("%1行目: ").arg(number),
                     QStringLiteral("Row %1: ").arg(number)) +
                 amountReason(first);
  if (more > 0) {
    const QString count = QString::number(more);
    text += tr3(QStringLiteral(" (외 %1행)").arg(count), QStringLiteral("（ほか%1行）").arg(count),
                QStringLiteral(" (and %1 more rows)").arg(count));
  }
  return text;
}

// Naming no roles tells views that any of them may have changed, which covers the tint, tool tip
// and removable state along with the text.
void BulkExpenseTable::rowChanged(int index) {
  emit dataChanged(this->index(index, 0), this->index(index, kColumnCount - 1));
}

}  // namespace brumelo

#include "moc_bulk_expense_table.cpp"
