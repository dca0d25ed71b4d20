#pragma once
// A category's spending day by day: a line over a faint area, dots on the points of a period
// shorter than 15 days, the dates under the axis at a step that keeps them apart, and the day's
// date and amount as a tooltip where the pointer is.
#include <QWidget>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "features/statistics/domain/daily_amount.h"

class QChart;
class QChartView;
class QScatterSeries;
class QAreaSeries;
class QLineSeries;

namespace brumelo {

class CategoryDailyChart : public QWidget {
  Q_OBJECT

 public:
  CategoryDailyChart(std::vector<DailyAmount> days, CurrencyFormatter formatter, QWidget* parent = nullptr);

  QChartView* chartView() const { return view_; }
  QScatterSeries* dots() const { return dots_; }  // null from 15 days
  // The bottom labels in order.
  QStringList axisLabels() const;
  // The day under viewport point `position`, -1 outside the days.
  int dayAt(const QPoint& position) const;
  QPoint dayPosition(int index) const;  // in the viewport
  // "3/4\n12,340원".
  QString tooltipText(int index) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<DailyAmount> days_;
  CurrencyFormatter formatter_;
  QChart* chart_;
  QChartView* view_;
  QLineSeries* line_;  // the area's upper edge, not a series of the chart itself
  QAreaSeries* area_;
  QScatterSeries* dots_ = nullptr;
  int tipIndex_ = -1;
};

}  // namespace brumelo
