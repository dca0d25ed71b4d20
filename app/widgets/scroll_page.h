#pragma once
// The scrolling body of a page: resizes its content to its width, draws no frame and takes no
// keyboard focus itself — a control that Tab reaches inside it scrolls itself into view, so the
// area is never an invisible stop of the Tab chain.
//
//   QScrollArea* scroll = makeScrollPage(this);
//   scroll->setWidget(content);
class QScrollArea;
class QWidget;

namespace brumelo {

QScrollArea* makeScrollPage(QWidget* parent = nullptr);

}  // namespace brumelo
