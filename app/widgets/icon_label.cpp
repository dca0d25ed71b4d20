/*
 * Builds a label whose icon pixmap is rendered once, at the parent's device pixel ratio or 1.0
 * without a parent.
 */
#include "widgets/icon_label.h"

#include <QLabel>
#include <QWidget>

#include "widgets/material_icons.h"

namespace brumelo {

QLabel* iconLabel(const QString& name, const QColor& color, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(
      MaterialIcons::instance().pixmap(name, color, size, parent != nullptr ? parent->devicePixelRatioF() : 1.0));
  return label;
}

}  // namespace brumelo
