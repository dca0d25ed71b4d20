#pragma once
// The page of /stats/category-analysis: for this week, this month or last month, the total spent,
// a donut of the categories and a card per category with its share and budget use. A card opens
// the category's detail page. Only the newest load is shown: a slower earlier one is dropped.
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/currency/currency_formatter.h"
#include "core/result.h"
#include "features/statistics/domain/category_analysis_entity.h"
#include "features/statistics/domain/period_filter.h"
#include "features/statistics/presentation/period_page.h"

namespace brumelo {

class DesktopCategoryAnalysisScreen : public PeriodPage {
  Q_OBJECT

 public:
  using Loader = std::function<QCoro::Task<Result<CategoryAnalysisEntity>>(statistics::PeriodFilter)>;
  struct Navigation {
    std::function<void()> pop;
    std::function<void(const QString& location)> push;
  };

  DesktopCategoryAnalysisScreen(Loader loader, CurrencyFormatter formatter, Navigation navigation,
                                QWidget* parent = nullptr);

  const std::optional<CategoryAnalysisEntity>& analysis() const { return analysis_; }

 protected:
  QCoro::Task<> load() override;
  bool hasContent() const override { return analysis_.has_value(); }
  QWidget* buildContent() override;

 private:
  Loader loader_;
  CurrencyFormatter formatter_;
  Navigation navigation_;
  std::optional<CategoryAnalysisEntity> analysis_;
};

}  // namespace brumelo
