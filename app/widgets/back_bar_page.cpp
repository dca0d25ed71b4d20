/*
 * Stacks an AppBar and a scroll area in one column on the given screen and returns the scroll
 * area.
 */
#include "widgets/back_bar_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/app_bar.h"
#include "widgets/scroll_page.h"

namespace brumelo {

QScrollArea* addBackBarPage(QWidget* screen, const QString& title, std::function<void()> onBack) {
  // The screen must not have a layout yet, as a widget takes only one.
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new AppBar(screen, title, AppBar::Leading::back, std::move(onBack));
  outer->addWidget(bar);
  QScrollArea* scroll = makeScrollPage(screen);
  outer->addWidget(scroll, 1);
  return scroll;
}

}  // namespace brumelo
