#pragma once
// A check for screens rendered at a given window size: every shown widget gets at least the room
// its layout needs, and no two shown controls laid out side by side cover each other.
#include <QStringList>

class QWidget;

namespace brumelo::test {

// One sentence per widget below `root` (itself included) that is smaller than its layout's
// minimum, and per pair of shown widgets of one layout whose frames overlap. Widgets inside a
// scroll area may be larger than its viewport; floating layers (not in a layout) are skipped.
QStringList squeezedOrOverlapping(QWidget* root);

}  // namespace brumelo::test
