/*
 * Sends intents straight to the settings view model, without widgets, and compares the state it
 * then holds: a loaded list with its total and an optional message, or an error text. The view
 * model loads while it is being constructed, so rows, a broken table or a failing category loader
 * must be in place before it is built. Its work finishes within each call, so the state is checked
 * right after it.
 */
#include "features/fixed_expense/presentation/fixed_expense_settings_view_model.h"

#include <gtest/gtest.h>

#include "features/fixed_expense/presentation/desktop_fixed_expense_settings_screen.h"
#include "fixed_expense_test_ledger.h"
#include "services/category_service.h"
#include "support/log_capture.h"
#include "support/scoped_app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/failure_text.h"

namespace brumelo {
namespace {

namespace fs = fixed_expense_settings;

class FixedExpenseSettingsViewModelTest : public test::FixedExpenseLedgerTest {
 protected:
  // The loader holds its own shared pointer to the category service, so it stays valid for as long
  // as the view model keeps it.
  std::unique_ptr<FixedExpenseSettingsViewModel> viewModel() {
    std::shared_ptr<CategoryService> categories = container().read(categoryServiceProvider);
    return viewModel([categories] { return categories->getCategories(); });
  }
  // Takes the category loader from the test, so that reading categories can be made to fail apart
  // from the ledger.
  std::unique_ptr<FixedExpenseSettingsViewModel> viewModel(FixedExpenseSettingsViewModel::CategoryLoader categories) {
    return std::make_unique<FixedExpenseSettingsViewModel>(container().read(fixedExpenseServiceProvider),
                                                           std::move(categories));
  }
  // std::get throws when the state is an error, so a test that expected a list fails here instead
  // of reading a wrong one.
  static const fs::Loaded& loaded(const FixedExpenseSettingsViewModel& vm) { return std::get<fs::Loaded>(vm.state()); }
};

TEST(FixedExpenseGroupingTest, GroupsByPaymentDayAscendingKeepingTheListOrderWithinADay) {
  const auto expense = [](const QString& id, int day) {
    FixedExpense f;
    f.id = id;
    f.paymentDay = day;
    return f;
  };
  // "c" comes before "b" within day 15, so sorting by id inside a day would be noticed.
  const auto groups =
      groupFixedExpensesByPaymentDay({expense("c", 15), expense("a", 1), expense("d", 31), expense("b", 15)});
  std::vector<std::pair<int, QStringList>> shape;
  for (const auto& [day, list] : groups) {
    QStringList ids;
    for (const FixedExpense& f : list) ids << f.id;
    shape.emplace_back(day, ids);
  }
  EXPECT_EQ(shape, (std::vector<std::pair<int, QStringList>>{{1, {"a"}}, {15, {"c", "b"}}, {31, {"d"}}}));
}

TEST_F(FixedExpenseSettingsViewModelTest, LoadsNewestFirstWithTheTotalOfActiveOnesExcludedIncluded) {
  stored("월세", 500000, 25);
  stored("헬스장", 60000, 5, QStringLiteral("living"), true, true);
  stored("신문", 20000, 1, std::nullopt, false);
  auto vm = viewModel();
  QStringList names;
  for (const FixedExpense& f : loaded(*vm).fixedExpenses) names << f.name;
  EXPECT_EQ(names, QStringList({"신문", "헬스장", "월세"}));
  // 500000 + 60000: being excluded from the budget does not take the gym out of this total, but
  // being paused takes out the newspaper's 20000.
  EXPECT_EQ(loaded(*vm).totalAmount, 560000);
  EXPECT_FALSE(loaded(*vm).successMessage);
}

TEST_F(FixedExpenseSettingsViewModelTest, TogglingTellsInKoreanAndMovesTheTotal) {
  const FixedExpense gym = stored("헬스장", 60000, 5);
  stored("월세", 500000, 25);
  auto vm = viewModel();
  vm->onIntent(fs::ToggleFixedExpenseActive{gym.id});
  EXPECT_EQ(loaded(*vm).successMessage, "헬스장 자동 등록이 해제되었습니다");
  EXPECT_EQ(loaded(*vm).totalAmount, 500000);
  EXPECT_EQ(loaded(*vm).fixedExpenses.size(), 2u);  // a paused one stays listed
  // Clears the message alone, so the next toggle's text cannot be mistaken for this one.
  vm->onIntent(fs::ClearInput{});
  EXPECT_FALSE(loaded(*vm).successMessage);
  vm->onIntent(fs::ToggleFixedExpenseActive{gym.id});
  EXPECT_EQ(loaded(*vm).successMessage, "헬스장 다음 달부터 자동 등록됩니다");
  EXPECT_EQ(loaded(*vm).totalAmount, 560000);

  // An unknown id changes nothing.
  const FixedExpenseSettingsUiState before = vm->state();
  // The whole state is compared, so the list, the total and the message still held from the last
  // toggle must all stay.
  vm->onIntent(fs::ToggleFixedExpenseActive{"unknown"});
  EXPECT_EQ(vm->state(), before);
}

TEST_F(FixedExpenseSettingsViewModelTest, DeletingReportsItsOutcome) {
  const FixedExpense rent = stored("월세", 500000, 25);
  auto vm = viewModel();
  ASSERT_TRUE(vm->deleteFixedExpense(rent.id).isSuccess());
  EXPECT_TRUE(loaded(*vm).fixedExpenses.empty());
  EXPECT_EQ(loaded(*vm).totalAmount, 0);
  // A fixed word and not a sentence for the user; the screen shows its own text for it.
  EXPECT_EQ(loaded(*vm).successMessage, "deleted");

  const FixedExpense gym = stored("헬스장", 60000, 5);
  // The new row was stored behind the view model's back, so it has to be loaded before the state
  // is taken for comparison.
  vm->onIntent(fs::LoadFixedExpenses{});
  failWrites("UPDATE");
  const FixedExpenseSettingsUiState before = vm->state();
  EXPECT_TRUE(vm->deleteFixedExpense(gym.id).isFailure());
  // A failed deletion is told through the returned result only and leaves the state untouched.
  EXPECT_EQ(vm->state(), before);
  EXPECT_TRUE(store().getById(gym.id).data());
}

TEST_F(FixedExpenseSettingsViewModelTest, AnUnreadableListIsAnErrorThatARetryClears) {
  stored("월세", 500000, 25);
  breakList();
  auto vm = viewModel();
  // The error holds a text for the user chosen by the cause, not the database's message.
  EXPECT_EQ(vm->state(), FixedExpenseSettingsUiState(fs::Error{failureCauseText(FailureCause::other)}));
  db().execute("ALTER TABLE fixed_expenses_gone RENAME TO fixed_expenses");
  vm->onIntent(fs::LoadFixedExpenses{});
  EXPECT_EQ(loaded(*vm).fixedExpenses.size(), 1u);
}

TEST_F(FixedExpenseSettingsViewModelTest, AFailedCategoryReadIsAnErrorThatARetryClears) {
  test::ScopedAppLanguage language;
  AppLocalizations::setActive(QLocale(QStringLiteral("ko")));
  stored("월세", 500000, 25);
  // Captured by reference, so the test can mend the loader after the view model has been built.
  bool broken = true;
  std::shared_ptr<CategoryService> categories = container().read(categoryServiceProvider);
  // Started before the view model, whose constructor already runs the failing load.
  test::LogCapture logs;
  auto vm = viewModel([&broken, categories] {
    // The exception must not leave the constructor: it ends up as an error state and a log line.
    if (broken) throw AppException("database is locked", FailureCause::locked);
    return categories->getCategories();
  });
  // A sentence in the interface language; SQLite's own text only in the log.
  EXPECT_EQ(vm->state(), FixedExpenseSettingsUiState(fs::Error{
                             "카테고리를 불러오지 못했습니다. " + failureCauseText(FailureCause::locked)}));
  EXPECT_TRUE(logs.contains("Failed to load categories: database is locked"));
  broken = false;
  // The retry calls the loader again, so a failed category read is not remembered.
  vm->onIntent(fs::LoadFixedExpenses{});
  EXPECT_EQ(loaded(*vm).fixedExpenses.size(), 1u);
}

}  // namespace
}  // namespace brumelo
