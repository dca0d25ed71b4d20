#pragma once
// The selected month's largest categories as a small donut with a row each (the rest grouped in
// grey); a row opens the expense search for its category, the grouped row for the whole month.
#include <functional>

#include "core/result.h"
#include "features/statistics/domain/monthly_review_entity.h"
#include "features/statistics/presentation/stats_panel.h"

class QPieSeries;

namespace brumelo {

class CategoryAnalysisPanel : public StatsPanel {
  Q_OBJECT
 public:
  CategoryAnalysisPanel(StatsTabModel& model, std::function<void(const QString&)> open, QWidget* parent = nullptr);
  QPieSeries* donut() const { return donut_; }

 protected:
  void draw() override;

 private:
  std::function<void(const QString&)> open_;
  KeyedQuery<Result<MonthlyReviewEntity>> query_;
  QPieSeries* donut_ = nullptr;
};

}  // namespace brumelo
