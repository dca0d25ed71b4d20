#pragma once
// An item view tells assistive technology that its current cell has the focus for as long as it
// has a current cell, wherever the keyboard focus is. Kept for the view, the current cell is let
// go while the focus is elsewhere and comes back with it, so a reader finds one focused thing.
// A menu opened over the view or another window keeps it: the focus comes back there.
//
//   releaseCurrentCellOnFocusOut(table);
class QAbstractItemView;

namespace brumelo {

void releaseCurrentCellOnFocusOut(QAbstractItemView* view);

}  // namespace brumelo
