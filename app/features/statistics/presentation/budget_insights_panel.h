#pragma once
// The month's budget verdict (without a budget, that none is set and the way to set one), the
// categories over their own budget and the no-spend days.
#include <functional>

#include "core/result.h"
#include "features/statistics/domain/monthly_review_entity.h"
#include "features/statistics/presentation/stats_panel.h"

namespace brumelo {

class BudgetInsightsPanel : public StatsPanel {
  Q_OBJECT
 public:
  // `open` goes to a location of the program (the budget settings).
  explicit BudgetInsightsPanel(StatsTabModel& model, std::function<void(const QString&)> open = {},
                               QWidget* parent = nullptr);
  QString verdictText() const { return verdict_; }

 protected:
  void draw() override;

 private:
  QWidget* verdictBox(const MonthlyReviewEntity& review, QWidget* parent);

  std::function<void(const QString&)> open_;
  KeyedQuery<Result<MonthlyReviewEntity>> query_;
  QString verdict_;
};

}  // namespace brumelo
