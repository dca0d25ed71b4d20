#pragma once
// The "이번 달 카테고리" panel: the month's total, a stacked bar of its largest categories and a
// legend row for each of the first six, from the monthly review. Categories beyond the sixth are not
// shown, but every category counts in the total and in each percent.
#include <QDate>
#include <memory>
#include <optional>

#include "core/result.h"
#include "features/dashboard/presentation/dashboard_card.h"
#include "features/statistics/domain/monthly_review_entity.h"

namespace brumelo {

class DashboardTabModel;
class MonthlyReviewService;

class CategoryMonthPanel : public DashboardCard {
  Q_OBJECT
 public:
  explicit CategoryMonthPanel(std::shared_ptr<DashboardTabModel> model, QWidget* parent = nullptr);

 protected:
  void restyle() override;

 private:
  void draw();
  QWidget* centredText(const QString& text);
  QWidget* reviewView(MonthlyReviewService& service);

  std::shared_ptr<DashboardTabModel> model_;
  // The review last read, and for which day: a new service (a refresh) or a new day reads again;
  // a change of currency or theme draws the same review again.
  std::optional<Result<MonthlyReviewEntity>> review_;
  QDate reviewDay_;
};

}  // namespace brumelo
