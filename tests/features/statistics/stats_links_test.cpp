/*
 * Drives the links through a real router: a location built by a link function is pushed, and the
 * page that results is a probe that keeps the RouteState it was built with. The search tests hand
 * that state to ExpenseSearchArguments and compare the parsed fields, while the detail test looks
 * at the matched pattern and the path parameter.
 */
#include "features/statistics/presentation/stats_links.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/providers/provider_container.h"
#include "core/router/router.h"
#include "features/main/presentation/route_arguments.h"

namespace brumelo {
namespace {

using namespace std::chrono_literals;

class LinkProbe : public QWidget {
 public:
  explicit LinkProbe(RouteState shown) : state(std::move(shown)) {}
  RouteState state;
};

class StatsLinksTest : public ::testing::Test {
 protected:
  StatsLinksTest() : router(routes(), container) {
    // open() reads the current page straight after push, so the transition is given no time.
    router.setTransitionDuration(0ms);
    router.host()->setParent(&window);
    window.resize(400, 300);
    window.show();
    QCoreApplication::processEvents();
  }
  // Runs pending events while the router, container and window still exist; members are destroyed
  // after this body.
  ~StatsLinksTest() override { QCoreApplication::processEvents(); }

  static std::vector<Route> routes() {
    const PageBuilder probe = [](const RouteState& state) { return new LinkProbe(state); };
    return {{"/", PageTransition::fade, probe},
            {"/expense/search", PageTransition::slideFromRight, probe},
            {"/stats/category/:id", PageTransition::slideFromRight, probe}};
  }

  const RouteState& open(const QString& location) {
    (void)router.push(location);
    // The reference cast throws if the current page is not a probe. The returned state lives
    // inside that page, so use it before the page goes away.
    return dynamic_cast<LinkProbe&>(*router.currentPage()).state;
  }

  // Declared first and so destroyed last: the router, whose host is a child of this window, goes
  // before it.
  QWidget window;
  ProviderContainer container;
  Router router;
};

TEST_F(StatsLinksTest, SearchLinksReachTheSearchArgumentsWhole) {
  // Unescaped, & would split the query, # would start a fragment and + could be read as a space.
  const auto category = ExpenseSearchArguments::fromRoute(open(categoryMonthSearchLocation("A & B#C+D /E", 2026, 3)));
  EXPECT_EQ(category.category, QStringLiteral("A & B#C+D /E"));
  EXPECT_FALSE(category.autoFocus);
  EXPECT_EQ(category.year, 2026);
  EXPECT_EQ(category.month, 3);
  EXPECT_EQ(category.day, std::nullopt);

  const auto month = ExpenseSearchArguments::fromRoute(open(monthSearchLocation(2025, 12)));
  EXPECT_EQ(month.category, std::nullopt);
  EXPECT_EQ(month.year, 2025);
  EXPECT_EQ(month.month, 12);

  const auto day = ExpenseSearchArguments::fromRoute(open(daySearchLocation(2026, 2, 28)));
  EXPECT_FALSE(day.autoFocus);
  EXPECT_EQ(day.day, 28);
}

TEST_F(StatsLinksTest, DetailLinkCarriesTheIdAsOneSegment) {
  for (const QString& id : {QStringLiteral("a/b?c#d%"), QStringLiteral("식비"), QStringLiteral("plain")}) {
    const RouteState& state = open(categoryDetailLocation(id));
    EXPECT_EQ(state.pattern, QStringLiteral("/stats/category/:id"));
    EXPECT_EQ(state.pathParameter("id"), id);
  }
}

}  // namespace
}  // namespace brumelo
