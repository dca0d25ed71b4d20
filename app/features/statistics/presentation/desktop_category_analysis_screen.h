#pragma once
// The page of /stats/category-analysis: for this week, this month or last month, the total spent,
// a donut of the categories and a card per category with its share and budget use. A card opens
// the category's detail page. Only the newest load is shown: a slower earlier one is dropped.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/currency/currency_formatter.h"
#include "core/result.h"
#include "features/statistics/domain/category_analysis_entity.h"
#include "features/statistics/domain/period_filter.h"
#include "widgets/look_watch.h"

class QScrollArea;
class QStackedWidget;

namespace brumelo {

class ErrorView;

class DesktopCategoryAnalysisScreen : public QWidget {
  Q_OBJECT

 public:
  using Loader = std::function<QCoro::Task<Result<CategoryAnalysisEntity>>(statistics::PeriodFilter)>;
  struct Navigation {
    std::function<void()> pop;
    std::function<void(const QString& location)> push;
  };

  DesktopCategoryAnalysisScreen(Loader loader, CurrencyFormatter formatter, Navigation navigation,
                                QWidget* parent = nullptr);

  statistics::PeriodFilter period() const { return period_; }
  const std::optional<CategoryAnalysisEntity>& analysis() const { return analysis_; }
  bool isLoading() const { return loading_; }
  ErrorView* errorView() const { return error_; }
  // Picks a period as its chip does.
  void pickPeriod(statistics::PeriodFilter period);

 protected:
  // A theme change draws the page again in the new colours.
  void changeEvent(QEvent* event) override;

 private:
  QCoro::Task<> load();
  void render();
  QWidget* buildContent();

  Loader loader_;
  CurrencyFormatter formatter_;
  Navigation navigation_;
  statistics::PeriodFilter period_ = statistics::PeriodFilter::thisMonth;
  std::optional<CategoryAnalysisEntity> analysis_;
  bool loading_ = true;
  QString errorText_;
  quint64 generation_ = 0;  // raised by every load; an older load's answer is dropped
  QStackedWidget* pages_;
  ErrorView* error_;
  QScrollArea* scroll_;
  QPointer<QWidget> content_;
  LookWatch look_;
};

}  // namespace brumelo
