#include "theme/app_style.h"

#include <QDialog>
#include <QPushButton>
#include <QStyleFactory>

namespace brumelo {

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  // Outside a dialog a push button takes only Space; there Enter on a focused button clicks it
  // too. A dialog keeps its own choice of which buttons Enter presses.
  auto* button = qobject_cast<QPushButton*>(widget);
  if (!button) return;
  for (QWidget* above = button->parentWidget(); above; above = above->parentWidget()) {
    if (qobject_cast<QDialog*>(above)) return;
  }
  button->setAutoDefault(true);
}

}  // namespace brumelo
