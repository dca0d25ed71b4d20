// The scaffold's tab refresh and the refresh after a sync reach the week list model and the
// month's expenses.
#include <gtest/gtest.h>

#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense_list/presentation/expense_list_providers.h"
#include "features/expense_list/presentation/expense_list_view_model.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/tab_refresh.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/statement_log.h"

namespace brumelo {
namespace {

// Runs the refreshes against a real container and ledger, and polls the week's state until the
// reload has come through.
class ExpenseListRefreshTest : public test::LedgerTest {
 protected:
  ExpenseListRefreshTest() {
    // The preferences go to a file under the fixture's own directory, so a test neither reads nor
    // changes the user's.
    resetLedger({sharedPreferencesProvider.overrideWithValue(
        std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json"))))});
  }
  void saveNow(const QString& store) {
    Expense e;
    e.store = store;
    e.amount = 1000;
    e.categoryId = "food";
    // Dated now, so the row falls in the current week and month, which are the ones the providers
    // load.
    e.date = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
    notifyExpenseDataChanged(container());
  }
  // Gives 0 for any state but Loaded, so it can be polled while a load is still running. Reading
  // the provider also builds the week model if there is none yet.
  int weekExpenseCount() {
    const ExpenseListUiState state = container().read(expenseListViewModelProvider);
    const auto* loaded = std::get_if<expense_list_state::Loaded>(&state);
    int count = 0;
    if (loaded) {
      for (const ExpenseGroup& group : loaded->expenseGroups) count += static_cast<int>(group.expenses.size());
    }
    return count;
  }
};

TEST_F(ExpenseListRefreshTest, DashboardRefreshAndSyncReloadTheWeekAndTheExpenseTabTheMonth) {
  categoryService().ensureLoaded();
  // This read builds the week model before anything is saved, so a count of 1 later can only come
  // from a reload.
  EXPECT_EQ(weekExpenseCount(), 0);
  const auto& month = monthlyExpensesProvider(container().read(selectedMonthProvider).date());
  const auto keep = container().listen(
      month, [](const AsyncValue<std::vector<Expense>>*, const AsyncValue<std::vector<Expense>>&) {});
  test::runUntil([&] { return container().read(month).hasValue(); });

  saveNow("one");
  EXPECT_TRUE(refreshTabIfNeeded(container(), kDashboardTab));
  test::runUntil([&] { return weekExpenseCount() == 1; });
  EXPECT_EQ(weekExpenseCount(), 1);
  EXPECT_TRUE(refreshTabIfNeeded(container(), kExpenseTab));
  test::runUntil([&] { return container().read(month).hasValue(); });
  ASSERT_TRUE(container().read(month).hasValue());
  EXPECT_EQ(container().read(month).value().size(), 1u);

  saveNow("two");
  // Runs the actions registered for after a sync, one by one, without a sync taking place.
  for (const auto& action : container().read(syncRefreshActionsProvider)) action(container());
  test::runUntil([&] { return weekExpenseCount() == 2; });
  EXPECT_EQ(weekExpenseCount(), 2);
}

TEST_F(ExpenseListRefreshTest, TheDashboardsRefreshLoadsAWeekModelNotBuiltYetOnce) {
  categoryService().ensureLoaded();
  saveNow("one");
  // Checked through exists(), because weekExpenseCount() would build the model itself.
  ASSERT_FALSE(container().exists(expenseListViewModelProvider));
  // Opened after the save, so the log holds what the refresh and the reads after it run.
  test::StatementLog log(db().handle());
  EXPECT_TRUE(refreshTabIfNeeded(container(), kDashboardTab));
  test::runUntil([&] { return weekExpenseCount() == 1; });
  // Each load reads the week's months as spending rows once.
  EXPECT_EQ(log.statements().filter("is_fixed_expense = 1 FROM expenses").size(), 1);
}

}  // namespace
}  // namespace brumelo
