// The dashboard tab walked with the keyboard as a new user would: every Tab stop is a shown,
// named control that shows the focus, in reading order.
#include <gtest/gtest.h>

#include "core/providers/shared_preferences_provider.h"
#include "dashboard_ledger_test.h"
#include "features/dashboard/presentation/dashboard_tab_model.h"
#include "features/dashboard/presentation/desktop_dashboard_wrapper.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

class DashboardKeyboardTest : public test::DashboardLedgerTest {
 protected:
  DashboardKeyboardTest() { AppTheme::apply(AppTheme::lightTheme()); }
};

TEST_F(DashboardKeyboardTest, TabReachesEveryControlInReadingOrder) {
  resetLedger({sharedPreferencesProvider.overrideWithValue(preferences)});
  ASSERT_TRUE(container()
                  .read(budgetRepositoryProvider)
                  ->save({std::nullopt, 600000, 0, 0, std::nullopt, std::nullopt})
                  .isSuccess());
  DesktopDashboardWrapper tab(makeDashboardTabModel(container()));
  tab.resize(1100, 1000);
  test::showActive(&tab);
  ASSERT_TRUE(test::runUntil(
      [&] { return tab.findChild<QWidget*>("remainingAmount") && !tab.findChild<QWidget*>("panelSpinner"); }));
  const test::TabWalk walk = test::walkTabChain(&tab);
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
}

}  // namespace
}  // namespace brumelo
