#pragma once
// An item view tells assistive technology that its current cell has the focus for as long as it
// has a current cell, wherever the keyboard focus is. Kept for the view, the current cell is let
// go while the focus is elsewhere and comes back with it, so a reader finds one focused thing.
// A menu opened over the view or another window keeps it: the focus comes back there.
//
// Given a role under which the model names each row (an id), the current row also outlives a reset
// of the model (a list read again): the row with the same name is current after it, else the one
// now in its place (its neighbour, when it is gone), else none.
//
//   releaseCurrentCellOnFocusOut(table, ExpenseTableModel::kIdRole);
#include <optional>

class QAbstractItemView;

namespace brumelo {

void releaseCurrentCellOnFocusOut(QAbstractItemView* view, std::optional<int> rowKeyRole = std::nullopt);

}  // namespace brumelo
