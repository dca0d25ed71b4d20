#pragma once
// The week's seven daily bars (Monday first) with the day's amount and count as a tooltip under
// the pointer. A click on a bar or on its day label below picks that day; hovering only shows the
// tooltip. The day labels are buttons too, so a day can be picked from the keyboard: a label with
// the focus shows its bar's tooltip.
#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/currency/currency_config.h"
#include "features/statistics/domain/daily_expense_data.h"

class QAbstractButton;

class QChart;
class QChartView;
class QStackedBarSeries;

namespace brumelo {

class WeeklyBarChart : public QWidget {
  Q_OBJECT

 public:
  using Pick = std::function<void(int dayIndex, const QDateTime& date)>;

  WeeklyBarChart(std::vector<DailyExpenseData> days, std::optional<int> selectedIndex, QDate today,
                 CurrencyConfig config, Pick onPick, QWidget* parent = nullptr);

  QChartView* chartView() const { return view_; }
  QChart* chart() const { return chart_; }
  QAbstractButton* dayButton(int index) const;
  // The middle of bar `index` in the chart view's viewport (half way up a bar, at the axis for
  // an empty day).
  QPoint barCentre(int index) const;
  // "12,340원\n3건".
  QString tooltipText(int index) const;
  // The bar under the pointer or whose day label has the focus, -1 for none.
  int hoveredIndex() const { return hovered_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void placeDayButtons();
  void pick(int index);
  void showBarTip(int index, const QPoint& globalPosition);
  void hideBarTip();

  std::vector<DailyExpenseData> days_;
  CurrencyConfig config_;
  Pick onPick_;
  QChart* chart_;
  QChartView* view_;
  QStackedBarSeries* series_;
  QWidget* strip_;
  std::array<QAbstractButton*, 7> dayButtons_{};
  int hovered_ = -1;
};

}  // namespace brumelo
