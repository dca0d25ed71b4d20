#pragma once
// What the scaffold and the entry screen ask of the dashboard view model.
#include <variant>

namespace brumelo {
namespace dashboard {

// Fetches today's figures again, without the month's housekeeping and without showing loading.
struct RefreshDashboard {
  bool operator==(const RefreshDashboard&) const = default;
};
struct ChangeTab {
  int index = 0;
  bool operator==(const ChangeTab&) const = default;
};

}  // namespace dashboard

using DashboardIntent = std::variant<dashboard::RefreshDashboard, dashboard::ChangeTab>;

}  // namespace brumelo
