#pragma once
// The page of /stats/category/:id: one category over this week, this month or last month: the
// total, a line of the spending per day and the days with spending, newest first. Only the newest
// load is shown: a slower earlier one is dropped.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "core/result.h"
#include "features/statistics/domain/daily_amount.h"
#include "features/statistics/domain/period_filter.h"
#include "widgets/look_watch.h"

class QScrollArea;
class QStackedWidget;

namespace brumelo {

class AppBar;
class CategoryDailyChart;
class ErrorView;

class DesktopCategoryDetailScreen : public QWidget {
  Q_OBJECT

 public:
  using Loader = std::function<QCoro::Task<Result<std::vector<DailyAmount>>>(statistics::PeriodFilter)>;
  struct Category {
    QString name;
    QString icon;  // the icon name drawn before the name
  };

  DesktopCategoryDetailScreen(Category category, Loader loader, CurrencyFormatter formatter, std::function<void()> pop,
                              QWidget* parent = nullptr);

  // The category list changed: the title follows it.
  void setCategory(const Category& category);

  AppBar* appBar() const { return appBar_; }
  statistics::PeriodFilter period() const { return period_; }
  const std::optional<std::vector<DailyAmount>>& days() const { return days_; }
  bool isLoading() const { return loading_; }
  ErrorView* errorView() const { return error_; }
  CategoryDailyChart* chart() const { return chart_; }
  void pickPeriod(statistics::PeriodFilter period);

 protected:
  // A theme change draws the page again in the new colours.
  void changeEvent(QEvent* event) override;

 private:
  QCoro::Task<> load();
  void render();
  QWidget* buildContent();
  QWidget* buildDayList(QWidget* parent);

  Loader loader_;
  CurrencyFormatter formatter_;
  std::function<void()> pop_;
  statistics::PeriodFilter period_ = statistics::PeriodFilter::thisMonth;
  std::optional<std::vector<DailyAmount>> days_;
  bool loading_ = true;
  QString errorText_;
  quint64 generation_ = 0;  // raised by every load; an older load's answer is dropped
  AppBar* appBar_;
  QWidget* mark_;
  QStackedWidget* pages_;
  ErrorView* error_;
  QScrollArea* scroll_;
  QPointer<QWidget> content_;
  CategoryDailyChart* chart_ = nullptr;
  LookWatch look_;
};

}  // namespace brumelo
