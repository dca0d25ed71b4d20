#include "features/expense/presentation/expense_search_list_model.h"

#include <QDateTime>

#include "core/calendar.h"

namespace brumelo {

std::vector<ExpenseSearchListModel::Entry> ExpenseSearchListModel::entriesFor(const ExpenseTableResults& results,
                                                                              bool grouped) {
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(results.size()) + (grouped ? 64 : 0));
  // A result inside the day span of the one before needs no conversion to local time; only a
  // new day does, so a long list converts once per day (the span's bounds too: turning a local
  // time into milliseconds asks the time zone each time).
  qint64 spanStart = 0;
  qint64 spanEnd = 0;
  QDate day;
  for (int i = 0; i < results.size(); ++i) {
    const qint64 millis = results.at(i).date;
    if (!day.isValid() || millis < spanStart || millis >= spanEnd) {
      const QDate next = QDateTime::fromMSecsSinceEpoch(millis).date();
      const calendar::Span span = calendar::daySpan(next);
      spanStart = span.start.toMSecsSinceEpoch();
      spanEnd = span.end.toMSecsSinceEpoch();
      if (grouped && next != day) entries.push_back({next, -1});
      day = next;
    }
    entries.push_back({day, i});
  }
  return entries;
}

void ExpenseSearchListModel::setResults(ExpenseTableResults results, bool grouped) {
  if (results == results_ && grouped == grouped_ && !entries_.empty()) return;
  grouped_ = grouped;
  beginResetModel();
  entries_ = entriesFor(results, grouped);
  results_ = std::move(results);
  endResetModel();
}

int ExpenseSearchListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ExpenseSearchListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& e = entry(index.row());
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    return e.isHeading() ? e.day.toString(Qt::ISODate) : results_.at(e.result).store;
  }
  return {};
}

}  // namespace brumelo
