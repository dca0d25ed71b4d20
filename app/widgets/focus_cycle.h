#pragma once
// Tab inside a modal layer over the window (an in-window dialog, a sheet, an overlay): the focus
// goes round the layer's own controls and never reaches the page underneath.
//
//   bool MySheet::focusNextPrevChild(bool next) { return cycleFocusWithin(panel_, this, next) || true; }
class QWidget;

namespace brumelo {

// Moves the focus to the next (or the previous) control under `area` that Tab reaches while
// `layer` is shown, round from the last to the first; the first (or the last) when the focus is
// elsewhere. False when no control there takes the focus.
bool cycleFocusWithin(QWidget* area, const QWidget* layer, bool next);

}  // namespace brumelo
