#pragma once
// An amount written over a chart at a value's place: the chart maps the value to view pixels
// (QChart::mapToPosition), so the label follows the series wherever the chart lays it out.
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

class QAbstractSeries;
class QChart;

namespace brumelo {

struct ChartAmountLabel {
  QString text;
  QPointF value;     // in the series' values
  qreal width = 72;  // the label's box, centred on the value's x
  qreal rise = 18;   // from the box's top down to the value's y
  QFont font;
  QColor color;
};

// The box `label` is drawn in, in view pixels.
QRectF chartAmountLabelBox(QChart& chart, QAbstractSeries* series, const ChartAmountLabel& label);
// Draws `label` on one line, centred in its box (cut with an ellipsis when wider).
void paintChartAmountLabel(QPainter& painter, QChart& chart, QAbstractSeries* series, const ChartAmountLabel& label);

}  // namespace brumelo
