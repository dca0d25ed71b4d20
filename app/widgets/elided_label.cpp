/*
 * Draws one line of text itself, working out the cut from the current width at each paint, so a
 * resize needs no stored state.
 */
#include "widgets/elided_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace brumelo {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  setToolTip(text);
  setAccessibleName(text);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedLabel::setColor(const QColor& color) {
  color_ = color;
  update();
}

QSize ElidedLabel::sizeHint() const {
  // Rounded up: the whole-pixel advance can fall short of the drawn text, which then elides.
  return QSize(qCeil(QFontMetricsF(font()).horizontalAdvance(text_)), fontMetrics().height());
}

// Zero width lets a layout squeeze the label below its text, which is when the ellipsis appears.
QSize ElidedLabel::minimumSizeHint() const { return QSize(0, fontMetrics().height()); }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A default QColor is invalid, so the palette's text colour applies until setColor gets a valid
  // one.
  painter.setPen(color_.isValid() ? color_ : palette().color(QPalette::WindowText));
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text_, Qt::ElideRight, width()));
}

}  // namespace brumelo

#include "moc_elided_label.cpp"
