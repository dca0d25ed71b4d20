#pragma once
// Checks for look tests that render screens offscreen.
#include <QStringList>

class QWidget;

namespace brumelo::test {

// Visible labels and buttons without text (buttons: without text, icon or tooltip), and labels
// and buttons whose text is wider than they are.
QStringList emptyOrCut(QWidget* root);

// Saves `root`'s rendering as `name`.png in BRUMELO_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget* root, const QString& name);

}  // namespace brumelo::test
