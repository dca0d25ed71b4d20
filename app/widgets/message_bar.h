#pragma once
// A short message shown at the bottom of a window over its content, in the message bar style
// (or on a given colour, green for a success, red for an error), gone after a few seconds or on a
// click. A newer message replaces the one shown.
#include <QColor>
#include <QString>
#include <chrono>

class QWidget;
class QFrame;

namespace brumelo {

// Shows `text` over `context`'s window; an invalid `fill` keeps the theme's message bar colour.
QFrame* showMessageBar(QWidget* context, const QString& text, const QColor& fill = QColor(),
                       std::chrono::milliseconds duration = std::chrono::seconds(4));

}  // namespace brumelo
