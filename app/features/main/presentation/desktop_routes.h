#pragma once
// The route table: every screen besides the scaffold's five tabs, the login gate and the
// activation overlay is reached through one of these 26 routes, matched in this order.
#include <vector>

#include "core/router/router.h"

namespace brumelo {

std::vector<Route> desktopRoutes();

}  // namespace brumelo
