#pragma once
// The page of /stats/category/:id: one category over this week, this month or last month: the
// total, a line of the spending per day and the days with spending, newest first. Only the newest
// load is shown: a slower earlier one is dropped.
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "core/result.h"
#include "features/statistics/domain/daily_amount.h"
#include "features/statistics/domain/period_filter.h"
#include "features/statistics/presentation/period_page.h"

namespace brumelo {

class CategoryDailyChart;

class DesktopCategoryDetailScreen : public PeriodPage {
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

  const std::optional<std::vector<DailyAmount>>& days() const { return days_; }
  CategoryDailyChart* chart() const;

 protected:
  QCoro::Task<> load() override;
  bool hasContent() const override { return days_ && !days_->empty(); }
  QWidget* buildContent() override;

 private:
  QWidget* buildDayList(QWidget* parent);

  Loader loader_;
  CurrencyFormatter formatter_;
  std::function<void()> pop_;
  std::optional<std::vector<DailyAmount>> days_;
  QWidget* mark_;
  QPointer<CategoryDailyChart> chart_;  // in the content shown
};

}  // namespace brumelo
