#pragma once
// Checks of look tests on a rendered widget tree.
#include <QStringList>

class QWidget;

namespace brumelo::test {

// Visible labels and buttons without text (buttons: without text, icon or tooltip), and labels
// whose text is wider than they are.
QStringList emptyOrCut(QWidget* root);

}  // namespace brumelo::test
