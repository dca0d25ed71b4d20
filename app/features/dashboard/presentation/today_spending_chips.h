#pragma once
// The "오늘 지출" panel: today's total and a chip per category (the first eight, then a count of the
// rest), or a green check when nothing was spent today.
#include <vector>

#include "core/providers/async_value.h"
#include "core/providers/provider_container.h"
#include "features/dashboard/domain/category_spending_item.h"
#include "features/dashboard/presentation/dashboard_card.h"

namespace brumelo {

inline constexpr int kDashboardShownChips = 8;

class TodaySpendingChips : public DashboardCard {
  Q_OBJECT
 public:
  explicit TodaySpendingChips(ProviderContainer& container, QWidget* parent = nullptr);

 protected:
  void restyle() override;

 private:
  void draw();
  QWidget* chipsView(const std::vector<CategorySpendingItem>& items);

  ProviderContainer& container_;
  AsyncValue<std::vector<CategorySpendingItem>> items_;
};

}  // namespace brumelo
