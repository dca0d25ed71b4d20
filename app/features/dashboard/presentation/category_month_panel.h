#pragma once
// The "이번 달 카테고리" panel: the month's total, a stacked bar of its largest categories and a
// legend row for each of the first six, from the monthly review. Categories beyond the sixth are not
// shown, but every category counts in the total and in each percent.
#include <memory>

#include "features/dashboard/presentation/dashboard_card.h"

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
};

}  // namespace brumelo
