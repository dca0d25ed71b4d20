#pragma once
// The "오늘 지출" panel: today's total and a chip per category (the first eight, then a count of the
// rest), or a green check when nothing was spent today.
#include <memory>
#include <vector>

#include "features/dashboard/domain/category_spending_item.h"
#include "features/dashboard/presentation/dashboard_card.h"

namespace brumelo {

class DashboardTabModel;

inline constexpr int kDashboardShownChips = 8;

class TodaySpendingChips : public DashboardCard {
  Q_OBJECT
 public:
  explicit TodaySpendingChips(std::shared_ptr<DashboardTabModel> model, QWidget* parent = nullptr);

 protected:
  void restyle() override;

 private:
  void draw();
  QWidget* chipsView(const std::vector<CategorySpendingItem>& items);

  std::shared_ptr<DashboardTabModel> model_;
};

}  // namespace brumelo
