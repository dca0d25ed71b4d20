#pragma once
// The twelve stacked monthly bars of the yearly chart, 864 × 202: the top categories in their
// colours, the rest grey, a faint stub for a month without spending, a line with dots through the
// bar tops, each month's amount above its bar and its name below. Hovering a bar shows its month
// and amount; a click on a bar reports its month. From the keyboard the chart is one Tab stop:
// Left and Right move a ring from month to month, showing the tip a hover shows, and Enter or
// Space acts as a click on the month in the ring.
#include <optional>

#include "features/statistics/domain/yearly_category_expense_entity.h"
#include "features/statistics/presentation/stats_chart_view.h"

class QBarCategoryAxis;
class QLineSeries;
class QScatterSeries;
class QStackedBarSeries;
class QValueAxis;

namespace brumelo {

class YearlyBarsView : public StatsChartView {
  Q_OBJECT
 public:
  explicit YearlyBarsView(QWidget* parent = nullptr);

  void setEntity(const YearlyCategoryExpenseEntity& entity);
  // The month under the pointer or in the keyboard's ring (0 to 11).
  std::optional<int> touchedMonth() const { return touched_; }
  // Puts the keyboard's ring on `monthIndex` (a chart drawn again keeps its place).
  void touchMonth(int monthIndex) { touch(monthIndex); }
  // The month the ring starts on when the chart takes the focus with none touched, while that
  // month is in view (the current month of the current year); none: the month in the middle of
  // the view.
  void setHomeMonth(std::optional<int> monthIndex) { home_ = monthIndex; }
  QStackedBarSeries* bars() const { return bars_; }
  QLineSeries* topLine() const { return line_; }
  // A bar's centre and top in view pixels.
  QPointF barTop(int monthIndex) const;

 signals:
  void monthClicked(int monthIndex);
  // The keyboard moved the ring to `monthIndex`: the page scrolls it into view.
  void monthHighlighted(int monthIndex);

 protected:
  void paintOverlay(QPainter& painter) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void hover(bool entered, int index);
  // Marks month `index` as touched and shows its tip (none for a month without spending).
  void touch(int index);
  void untouch();
  // The home month when its column is on screen, else the month whose column is in the middle of
  // the part of the chart on screen.
  int monthInView() const;

  YearlyCategoryExpenseEntity entity_;
  qint64 maximum_ = 100000;
  std::optional<int> touched_;
  std::optional<int> home_;
  QStackedBarSeries* bars_;
  QLineSeries* line_;
  QScatterSeries* dots_;
  QBarCategoryAxis* months_;
  QValueAxis* values_;
};

}  // namespace brumelo
