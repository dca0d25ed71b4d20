#pragma once
// Checks for look tests that render screens offscreen.
#include <QColor>
#include <QStringList>

class QLabel;
class QWidget;

namespace brumelo::test {

// Visible labels and buttons without text (buttons: without text, icon or tooltip), and labels
// and buttons whose text is wider than they are.
QStringList emptyOrCut(QWidget* root);

// Whether `widget`'s rendering has text pixels of `colour` (each channel within a few steps, for
// the blend at glyph edges): the colour a label is meant to show really reaches the screen.
bool drawsColour(QWidget* widget, const QColor& colour);

// Whether `label`'s rendering has a row of ink running unbroken across nearly the whole text, as
// a strike-through (or underline) does; glyphs alone leave gaps between them.
bool drawsLineAcrossText(QLabel* label);

// Saves `root`'s rendering as `name`.png in BRUMELO_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget* root, const QString& name);

}  // namespace brumelo::test
