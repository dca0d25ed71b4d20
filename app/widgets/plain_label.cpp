/*
 * Sets a label's font directly and its colour through the palette, without a style sheet.
 */
#include "widgets/plain_label.h"

#include <QLabel>
#include <QPalette>

#include "theme/app_theme.h"

namespace brumelo {

QLabel* makePlainLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(AppTheme::font(pixelSize, weight));
  if (color.isValid()) setLabelColor(label, color);
  return label;
}

void setLabelColor(QLabel* label, const QColor& color) {
  // Starts from the label's own palette, so the other colour roles keep their values.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

}  // namespace brumelo
