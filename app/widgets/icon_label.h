#pragma once
// A label that shows one Material icon at the given size and colour, drawn for the parent's
// device pixel ratio.
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace brumelo {

QLabel* iconLabel(const QString& name, const QColor& color, int size, QWidget* parent);

}  // namespace brumelo
