#pragma once
// The scrolling body of a page: resizes its content to its width, draws no frame and takes no
// keyboard focus itself — a control that Tab reaches inside it scrolls itself into view, so the
// area is never an invisible stop of the Tab chain.
//
//   QScrollArea* scroll = makeScrollPage(this);
//   scroll->setWidget(content);
//
// A page whose content is one column, centred and at most so wide however wide the window:
//
//   QVBoxLayout* column = addCentredColumn(scroll, 700, QMargins(24, 16, 24, 24));
//   column->addWidget(new QLabel(text, column->parentWidget()));
#include <QMargins>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace brumelo {

QScrollArea* makeScrollPage(QWidget* parent = nullptr);

// Puts into `scroll` a page that centres a column at most `maxWidth` wide, `margins` inside the
// page; answers the column's layout (no margins of its own), whose widget parents the content.
QVBoxLayout* addCentredColumn(QScrollArea* scroll, int maxWidth, const QMargins& margins);

// Scrolls the area that holds `widget` until it shows whole, where the layouts place it now that it
// appeared (a form's error panel under the fields of a low window).
void scrollIntoView(QWidget* widget);

}  // namespace brumelo
