/*
 * Collects the ids of the listed expenses and tells whether the selection covers them all.
 */
#include "features/expense/presentation/expense_table_state.h"

namespace brumelo {

QList<qint64> ExpenseTableState::resultIds() const {
  QList<qint64> ids;
  ids.reserve(searchResults.size());
  for (int i = 0; i < searchResults.size(); ++i) {
    if (const auto& id = searchResults.at(i).id) ids.append(*id);
  }
  return ids;
}

bool ExpenseTableState::allResultsSelected() const {
  const QList<qint64> ids = resultIds();
  // Containment in equal-sized lists means equal sets while no id repeats; order is ignored.
  if (ids.isEmpty() || ids.size() != selectedIds.size()) return false;
  for (qint64 id : ids) {
    if (!selectedIds.contains(id)) return false;
  }
  return true;
}

}  // namespace brumelo
