#include "widgets/scroll_page.h"

#include <QScrollArea>

namespace brumelo {

QScrollArea* makeScrollPage(QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);
  return scroll;
}

}  // namespace brumelo
