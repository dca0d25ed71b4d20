#pragma once
// The selected month's average spending per weekday, Monday first, with the peak day's bar in the
// accent colour and a line that names it.
#include "core/result.h"
#include "features/statistics/domain/trend_chart_model.h"
#include "features/statistics/presentation/stats_chart_view.h"
#include "features/statistics/presentation/stats_panel.h"

class QStackedBarSeries;

namespace brumelo {

class WeekdayBarsView;

class WeekdayPatternChart : public StatsPanel {
  Q_OBJECT
 public:
  explicit WeekdayPatternChart(StatsTabModel& model, QWidget* parent = nullptr);
  WeekdayBarsView* view() const { return view_; }
  QString insightText() const { return insight_; }

 protected:
  void draw() override;

 private:
  KeyedQuery<Result<MonthlyTrendEntity>> query_;
  WeekdayBarsView* view_ = nullptr;
  QString insight_;
};

class WeekdayBarsView : public StatsChartView {
  Q_OBJECT
 public:
  WeekdayBarsView(const WeekdayPattern& pattern, std::function<QString(qint64)> format, QWidget* parent = nullptr);
  QStackedBarSeries* bars() const { return bars_; }

 protected:
  void paintOverlay(QPainter& painter) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  WeekdayPattern pattern_;
  std::function<QString(qint64)> format_;
  QStackedBarSeries* bars_;
};

}  // namespace brumelo
