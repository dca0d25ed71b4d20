#pragma once
// The month's budget verdict, the categories over their own budget and the no-spend days.
#include "core/result.h"
#include "features/statistics/domain/monthly_review_entity.h"
#include "features/statistics/presentation/stats_panel.h"

namespace brumelo {

class BudgetInsightsPanel : public StatsPanel {
  Q_OBJECT
 public:
  explicit BudgetInsightsPanel(StatsTabModel& model, QWidget* parent = nullptr);
  QString verdictText() const { return verdict_; }

 protected:
  void draw() override;

 private:
  KeyedQuery<Result<MonthlyReviewEntity>> query_;
  QString verdict_;
};

}  // namespace brumelo
