#pragma once
// The selected month's spending day by day (or running total) as a filled line, beside the same
// days of the month before as a dashed line. Hovering a day shows both days' amounts; a click
// opens the expense search for that day. Switching daily and cumulative redraws the stored read.
#include <functional>
#include <optional>

#include "core/result.h"
#include "features/statistics/domain/monthly_trend_entity.h"
#include "features/statistics/presentation/stats_chart_view.h"
#include "features/statistics/presentation/stats_panel.h"

class QPushButton;

namespace brumelo {

class TrendLineView;

class DailyTrendLineChart : public StatsPanel {
  Q_OBJECT
 public:
  DailyTrendLineChart(StatsTabModel& model, std::function<void(const QString&)> open, QWidget* parent = nullptr);

  bool cumulative() const { return cumulative_; }
  void setCumulative(bool cumulative);
  TrendLineView* view() const { return view_; }

 protected:
  void draw() override;

 private:
  std::function<void(const QString&)> open_;
  KeyedQuery<Result<MonthlyTrendEntity>> query_;
  bool cumulative_ = false;
  QPushButton* daily_;
  QPushButton* running_;
  TrendLineView* view_ = nullptr;
};

// The line chart itself: 240 high, the month's days along the bottom.
class TrendLineView : public StatsChartView {
  Q_OBJECT
 public:
  TrendLineView(int year, int month, const std::vector<QPointF>& current, const std::vector<QPointF>& previous,
                std::function<QString(qint64)> format, QWidget* parent = nullptr);
  // The day under a view position, on this month's line if it has that day, else on last month's.
  std::optional<int> dayAt(const QPointF& position);
  // The view position of this month's point of `day`.
  QPointF pointOf(int day);

 signals:
  void dayClicked(int day);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::vector<QPointF> current_;
  std::vector<QPointF> previous_;
  std::function<QString(qint64)> format_;
  QAbstractSeries* anchor_ = nullptr;
};

}  // namespace brumelo
