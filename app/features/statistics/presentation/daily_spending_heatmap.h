#pragma once
// The selected month's days as a calendar-shaped heatmap, Monday first, shaded by spending against
// the month's largest day and average; hovering a day shows its amount, a click opens the expense
// search for that day.
#include <functional>

#include "core/result.h"
#include "features/statistics/domain/heatmap_model.h"
#include "features/statistics/presentation/stats_panel.h"

namespace brumelo {

class HeatmapGrid;

class DailySpendingHeatmap : public StatsPanel {
  Q_OBJECT
 public:
  DailySpendingHeatmap(StatsTabModel& model, std::function<void(const QString&)> open, QWidget* parent = nullptr);
  HeatmapGrid* grid() const { return grid_; }

 protected:
  void draw() override;

 private:
  std::function<void(const QString&)> open_;
  KeyedQuery<Result<MonthlyTrendEntity>> query_;
  HeatmapGrid* grid_ = nullptr;
};

// The painted grid: a header of weekday names, then a row "W1" … per week, centred in its width.
class HeatmapGrid : public QWidget {
  Q_OBJECT
 public:
  // `today`: the current day's number when the month is the current one, else 0.
  HeatmapGrid(HeatmapModel model, int today, std::function<QString(qint64)> format, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // The day under a position, 0 for none.
  int dayAt(const QPoint& position) const;
  QRectF cellRect(int row, int column) const;
  QColor fillOf(int day) const;

 signals:
  void dayClicked(int day);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  qreal cellSide() const;
  // Where the week labels start: the grid stands centred in the widget's width.
  qreal left() const;

  HeatmapModel model_;
  int today_;
  std::function<QString(qint64)> format_;
};

}  // namespace brumelo
