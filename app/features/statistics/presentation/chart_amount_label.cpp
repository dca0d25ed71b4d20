#include "features/statistics/presentation/chart_amount_label.h"

#include <QAbstractSeries>
#include <QChart>
#include <QFontMetricsF>
#include <QPainter>

namespace brumelo {

QRectF chartAmountLabelBox(QChart& chart, QAbstractSeries* series, const ChartAmountLabel& label) {
  const QPointF at = chart.mapToPosition(label.value, series);
  const qreal height = std::max(label.rise, QFontMetricsF(label.font).height());
  return {at.x() - label.width / 2, at.y() - label.rise, label.width, height};
}

void paintChartAmountLabel(QPainter& painter, QChart& chart, QAbstractSeries* series, const ChartAmountLabel& label) {
  const QRectF box = chartAmountLabelBox(chart, series, label);
  painter.save();
  painter.setFont(label.font);
  painter.setPen(label.color);
  // A figure wider than its box ends in an ellipsis rather than losing digits at both edges,
  // which would read as another number.
  const QString text = QFontMetricsF(label.font).elidedText(label.text, Qt::ElideRight, box.width());
  painter.drawText(QRectF(box.left(), box.top(), box.width(), label.rise), Qt::AlignHCenter | Qt::AlignVCenter, text);
  painter.restore();
}

}  // namespace brumelo
