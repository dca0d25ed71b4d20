/*
 * Serves a set of results to a table view and turns their fields into the texts that are shown,
 * spoken and measured. After construction its content changes only through the three setters, each
 * of which ignores a value equal to the one held and otherwise signals the views: a reset for new
 * results, a data change for the selection or the currency. data() and a painting delegate share
 * the small text methods, so an unreadable row reads alike in both. Those methods take the row
 * unchecked; data() checks it first.
 */
#include "features/expense/presentation/expense_table_model.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/saturating_add.h"
#include "l10n/texts.h"

namespace brumelo {

// The day is the one in the system's time zone: an instant at 15:30 UTC shows the next day in
// Seoul, where it is 00:30.
QString expenseTableDateText(qint64 millis) {
  static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
  return korean.toString(QDateTime::fromMSecsSinceEpoch(millis).toLocalTime(), QStringLiteral("M/d (ddd)"));
}

QString expenseTableDateTimeText(qint64 millis) {
  return expenseTableDateText(millis) + QLatin1Char(' ') +
         QDateTime::fromMSecsSinceEpoch(millis).toLocalTime().toString(QStringLiteral("HH:mm"));
}

ExpenseTableModel::ExpenseTableModel(CategoryName categoryName, CurrencyFormatter formatter, QObject* parent)
    : QAbstractTableModel(parent), categoryName_(std::move(categoryName)), formatter_(std::move(formatter)) {}

void ExpenseTableModel::setResults(const ExpenseTableResults& results) {
  // Equality compares shared pointers, not expenses, so it is cheap; but a query run again builds
  // a new order and resets the model even when the same rows come out.
  if (results == results_) return;
  beginResetModel();
  results_ = results;
  endResetModel();
}

void ExpenseTableModel::setSelection(const QList<qint64>& selectedIds) {
  // Compared element by element: Qt 6.4's list comparison hands two empty lists' null data to memcmp.
  if (std::equal(selectedIds.cbegin(), selectedIds.cend(), selectedIds_.cbegin(), selectedIds_.cend())) return;
  selectedIds_ = selectedIds;
  // Whole rows are announced because the selection's tint spans every column: with 3 rows the
  // corners are (0, 0) and (2, 6). Without rows there is no valid index to name.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

void ExpenseTableModel::setFormatter(const CurrencyFormatter& formatter) {
  if (formatter == formatter_) return;
  formatter_ = formatter;
  if (rowCount() > 0) emit dataChanged(index(0, kAmount), index(rowCount() - 1, kAmount));
}

bool ExpenseTableModel::isSelected(int row) const {
  // An expense without an id never counts as selected.
  const auto& id = expenseAt(row).id;
  return id && selectedIds_.contains(*id);
}

QString ExpenseTableModel::amountText(int row) const {
  if (expenseAt(row).isUnreadable) return QStringLiteral("—");
  return formatter_.format(truncatedAmount(expenseAt(row).amount));
}

QString ExpenseTableModel::storeText(int row) const {
  const Expense& expense = expenseAt(row);
  if (!expense.isUnreadable) return expense.store;
  const QString what = tr3("읽을 수 없는 지출", "読み込めない支出", "Unreadable expense");
  // A store that was kept follows the notice, as in "Unreadable expense · Cafe".
  return expense.store.isEmpty() ? what : what + QStringLiteral(" · ") + expense.store;
}

QString ExpenseTableModel::memoText(int row) const {
  const Expense& expense = expenseAt(row);
  if (!expense.isUnreadable) return expense.memo.value_or(QString());
  return tr3("잘못 저장된 행입니다. 삭제만 할 수 있습니다", "誤って保存された行です。削除のみできます",
             "Stored wrongly: it can only be deleted");
}

// Both ends are needed because a minus sign and more digits can make the smallest amount the wider
// text: -1,200,000 against 50,000. Unreadable rows are passed over, since amountText() gives a
// dash for them and not their number.
QStringList ExpenseTableModel::extremeAmountTexts() const {
  if (results_.size() == 0) return {};
  qint64 largest = std::numeric_limits<qint64>::min();
  qint64 smallest = std::numeric_limits<qint64>::max();
  for (int row = 0; row < results_.size(); ++row) {
    if (results_.at(row).isUnreadable) continue;
    const qint64 amount = truncatedAmount(results_.at(row).amount);
    largest = std::max(largest, amount);
    smallest = std::min(smallest, amount);
  }
  return {formatter_.format(largest), formatter_.format(smallest)};
}

// A valid parent is a cell, and the cells of a table have no children.
int ExpenseTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : results_.size(); }

int ExpenseTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ExpenseTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Expense& expense = expenseAt(index.row());
  if (role == kIdRole) return expense.id ? QVariant(*expense.id) : QVariant();
  if (role == Qt::CheckStateRole && index.column() == kSelect) {
    return isSelected(index.row()) ? Qt::Checked : Qt::Unchecked;
  }
  // Has to come before the general text roles below, where the select column gives no text.
  if (role == Qt::AccessibleTextRole && index.column() == kSelect) {
    return QStringList{tr3("선택", "選択", "Select"), storeText(index.row()), amountText(index.row()),
                       expenseTableDateTimeText(expense.date)}
        .join(QStringLiteral(", "));
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  switch (index.column()) {
    case kDate:
      return expenseTableDateTimeText(expense.date);
    case kIcon:
    case kCategory:
      return categoryName(index.row());
    case kStore:
      return storeText(index.row());
    case kMemo:
      return memoText(index.row());
    case kAmount:
      return amountText(index.row());
    default:
      return {};
  }
}

Qt::ItemFlags ExpenseTableModel::flags(const QModelIndex& index) const {
  const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // The flag marks the cell as a check box, but the model does not override setData(), so a tick
  // changes only through setSelection().
  return index.isValid() && index.column() == kSelect ? flags | Qt::ItemIsUserCheckable : flags;
}

QVariant ExpenseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // The header's check box is painted, not a widget: it names itself to assistive technology here.
  if (section == kSelect && (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)) {
    return tr3("전체 선택", "すべて選択", "Select all");
  }
  // The icon column's header shows nothing; to assistive technology it says what the icons are.
  if (section == kIcon && role == Qt::AccessibleTextRole) {
    return tr3("카테고리 아이콘", "カテゴリーアイコン", "Category icon");
  }
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case kDate:
      return QStringLiteral("날짜");
    case kStore:
      return QStringLiteral("사용처");
    case kCategory:
      return QStringLiteral("카테고리");
    case kMemo:
      return QStringLiteral("메모");
    case kAmount:
      return QStringLiteral("금액");
    default:
      return QString();
  }
}

}  // namespace brumelo

#include "moc_expense_table_model.cpp"
