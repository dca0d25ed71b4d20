// The screens of figures in each language and theme, in won and in dollars: a ledger without a
// budget that also holds one row stored with the wrong kinds (the dashboard, the calendar, the
// expense table and the statistics tab say that no budget is set and that one row could not be
// read), then with a budget and category budgets (the statistics tab's budget table), and the
// question before an installment series is deleted; and a ledger holding amounts beyond the range
// of 64 bits. Nothing that carries text is empty or cut.
// With BRUMELO_SCREENSHOT_DIR set, the renders are saved there.
#include <QLabel>
#include <gtest/gtest.h>
#include <functional>
#include <tuple>

#include "core/calendar.h"
#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/calendar/presentation/calendar_view_model.h"
#include "features/calendar/presentation/desktop_calendar_screen.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/desktop_expense_wrapper.h"
#include "features/expense/presentation/expense_result_panel.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense_entry/presentation/expense_entry_dialogs.h"
#include "features/main/presentation/selected_tab_index.h"
#include "features/statistics/presentation/budget_insights_panel.h"
#include "features/statistics/presentation/category_budget_comparison_panel.h"
#include "features/statistics/presentation/desktop_stats_wrapper.h"
#include "features/statistics/presentation/kpi_tile_row.h"
#include "scaffold_fixture.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "widgets/entry_dialog.h"
#include "widgets/unreadable_rows_note.h"

namespace brumelo {
namespace {

using test::LookCase;
using test::nextTurn;
using test::runUntil;

struct FiguresCase : LookCase {
  bool dollars = false;
};

std::vector<FiguresCase> figuresCases() {
  std::vector<FiguresCase> cases;
  for (const bool dollars : {false, true})
    for (const bool dark : {false, true})
      for (const char* language : {"ko", "ja", "en"}) cases.push_back({{language, dark}, dollars});
  return cases;
}

void PrintTo(const FiguresCase& c, std::ostream* out) {
  *out << test::lookCaseName(c).toStdString() << (c.dollars ? " usd" : " krw");
}

struct FiguresCaseNamer {
  std::string operator()(const ::testing::TestParamInfo<FiguresCase>& info) const {
    return (test::lookCaseName(info.param) + (info.param.dollars ? "_usd" : "_krw")).toStdString();
  }
};

// Shows the tab `tab` of the window, at `size`.
QWidget* showScaffoldTab(test::ScaffoldHarness& app, int tab, QSize size) {
  app.resize(size.width(), size.height());
  app.container->read(selectedTabIndexProvider.notifier).setState(tab);
  nextTurn();
  return app.scaffold()->tabScreen(tab);
}

class FiguresLookTest : public test::ThemedLookTest<FiguresCase> {
 protected:
  QString shot(const QString& what) const {
    return QStringLiteral("figures_%1_%2_%3")
        .arg(what, test::lookCaseName(GetParam()), GetParam().dollars ? "usd" : "krw");
  }
  void look(QWidget* root, const QString& what) {
    nextTurn();
    EXPECT_EQ(test::emptyOrCut(root).join(" | ").toStdString(), "") << what.toStdString();
    test::saveScreenshot(root, shot(what));
  }
};

TEST_P(FiguresLookTest, NoBudgetUnreadableRowBudgetTableAndSeriesDelete) {
  const FiguresCase& c = GetParam();
  const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
  test::ScaffoldOptions options = test::ScaffoldOptions::forLook(c.language, QSize(1280, 860));
  options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
  options.overrides.push_back(
      currencyConfigProvider.overrideWithValue(c.dollars ? CurrencyConfig(UsdConfig()) : CurrencyConfig(KrwConfig())));
  test::ScaffoldHarness app(options);
  ProviderContainer& container = *app.container;

  // A month of spending with fractions (as a sync stores them), no budget, and a row of the wrong kind.
  const std::vector<std::pair<QString, double>> spending{
      {"food", 12000.5}, {"cafe", 4500.25}, {"transport", 1250}, {"shopping", 89000}, {"food", 23000}};
  for (std::size_t i = 0; i < spending.size(); ++i) {
    Expense expense;
    expense.store = QStringLiteral("store %1").arg(i + 1);
    expense.amount = spending[i].second;
    expense.categoryId = spending[i].first;
    expense.date = now.addDays(-2 * static_cast<int>(i)).toMSecsSinceEpoch();
    ASSERT_TRUE(container.read(expenseRepositoryProvider)->save(expense).isSuccess());
  }
  container.read(expenseDatabaseProvider)
      ->database()
      .execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
               {now.toMSecsSinceEpoch()});
  notifyExpenseDataChanged(container);

  const auto showTab = [&](int tab, QSize size) { return showScaffoldTab(app, tab, size); };
  // The dashboard and the calendar name the row in a note; the table lists it so it can be deleted.
  const auto noteShown = [](QWidget* screen) {
    auto* note = screen->findChild<UnreadableRowsNote*>();
    return note && note->isVisibleTo(screen);
  };
  const auto rowListed = [](QWidget* screen) {
    auto* table = qobject_cast<DesktopExpenseWrapper*>(screen);
    if (!table) return false;
    ExpenseTableModel* rows = table->resultPanel()->model();
    for (int i = 0; i < rows->rowCount(); ++i)
      if (rows->expenseAt(i).isUnreadable) return true;
    return false;
  };
  const std::vector<std::tuple<int, const char*, std::function<bool(QWidget*)>>> tabs{
      {0, "dashboard", noteShown}, {1, "calendar", noteShown}, {2, "expenses", rowListed}};
  for (const auto& [tab, name, ready] : tabs) {
    QWidget* screen = showTab(tab, QSize(1280, 860));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] { return ready(screen); })) << name;
    look(app.window.get(), QString::fromLatin1(name) + "_no_budget");
  }

  auto* stats = qobject_cast<DesktopStatsWrapper*>(showTab(3, QSize(1440, 2700)));
  ASSERT_TRUE(stats);
  ASSERT_TRUE(runUntil([&] {
    return !stats->kpiRow()->shownTiles().isEmpty() && !stats->budgetInsights()->verdictText().isEmpty() &&
           stats->unreadableNote()->isVisibleTo(stats);
  }));
  look(app.window.get(), "stats_no_budget");

  // With a monthly budget and two category budgets, one of them overspent.
  ASSERT_TRUE(container.read(budgetRepositoryProvider)
                  ->save({std::nullopt, 300000, 0, 0, std::nullopt, std::nullopt})
                  .isSuccess());
  container.read(categoryServiceProvider)->updateCategoryBudget("food", 30000);
  container.read(categoryServiceProvider)->updateCategoryBudget("cafe", 100000);
  notifyExpenseDataChanged(container);
  ASSERT_TRUE(runUntil([&] {
    return stats->budgetComparison()->findChildren<QWidget*>("usageRate").size() == 2 &&
           stats->budgetInsights()->findChild<QWidget*>("setBudgetButton") == nullptr;
  }));
  look(app.window.get(), "stats_budget_table");

  // A series of three paid off early: what is left to delete, not the amount times the months.
  app.resize(1280, 860);
  const CurrencyFormatter formatter = container.read(currencyFormatterProvider);
  EntryDialog* dialog = ExpenseEntryDialogs::showInstallmentDeleteDialog(app.window.get(), formatter,
                                                                         {1, 20000, std::nullopt}, {}, "TV", 3);
  ASSERT_TRUE(dialog);
  look(app.window.get(), "series_delete");
  dialog->done(QDialog::Rejected);
  nextTurn();
}

INSTANTIATE_TEST_SUITE_P(LanguagesThemesAndCurrencies, FiguresLookTest, ::testing::ValuesIn(figuresCases()),
                         FiguresCaseNamer{});

// A ledger holding amounts beyond what 64 bits hold (an older ledger, another tool): the
// dashboard's budget panel and the statistics tab's category budget table show their errors, the
// calendar's cell and day card show one figure, and the yearly chart draws its bars.
class BeyondRangeLookTest : public test::ThemedLookTest<LookCase> {
 protected:
  void look(QWidget* root, const QString& what) {
    nextTurn();
    EXPECT_EQ(test::emptyOrCut(root).join(" | ").toStdString(), "") << what.toStdString();
    test::saveScreenshot(root, QStringLiteral("beyond_range_%1_%2").arg(what, test::lookCaseName(GetParam())));
  }
};

TEST_P(BeyondRangeLookTest, FailedSumsShowTheirErrorsAndEdgeFiguresAgree) {
  const LookCase& c = GetParam();
  const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
  test::ScaffoldOptions options = test::ScaffoldOptions::forLook(c.language, QSize(1280, 860));
  options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
  test::ScaffoldHarness app(options);
  ProviderContainer& container = *app.container;

  ASSERT_TRUE(container.read(budgetRepositoryProvider)
                  ->save({std::nullopt, 300000, 0, 0, std::nullopt, std::nullopt})
                  .isSuccess());
  container.read(categoryServiceProvider)->updateCategoryBudget("food", 30000);
  // Everyday spending, then rows rewritten as another tool left them: one real beyond the range on
  // the 3rd (the month's sums fail), both edges and 43 on the 10th.
  const std::vector<std::pair<int, const char*>> rows{{14, "198"}, {12, "23000"}, {3, "1e20"},
                                                      {10, "9.3e18"}, {10, "-9.3e18"}, {10, "43"}};
  Database& db = container.read(expenseDatabaseProvider)->database();
  for (const auto& [day, amount] : rows) {
    Expense expense;
    expense.store = QStringLiteral("store %1").arg(day);
    expense.amount = 1;
    expense.categoryId = QStringLiteral("food");
    expense.date = calendar::localDateTime(2026, 3, day, 12).toMSecsSinceEpoch();
    ASSERT_TRUE(container.read(expenseRepositoryProvider)->save(expense).isSuccess());
    db.execute(QStringLiteral("UPDATE expenses SET amount = %1 WHERE id = (SELECT MAX(id) FROM expenses)")
                   .arg(QString::fromLatin1(amount)));
  }
  notifyExpenseDataChanged(container);

  const auto showTab = [&](int tab, QSize size) { return showScaffoldTab(app, tab, size); };

  QWidget* dashboard = showTab(0, QSize(1280, 860));
  ASSERT_TRUE(dashboard);
  ASSERT_TRUE(runUntil([&] { return dashboard->findChild<QWidget*>("errorMessage") != nullptr; }));
  look(app.window.get(), "dashboard");

  auto* calendarTab = qobject_cast<DesktopCalendarScreen*>(showTab(1, QSize(1280, 860)));
  ASSERT_TRUE(calendarTab);
  calendarTab->viewModel().selectDay(QDate(2026, 3, 10));
  ASSERT_TRUE(runUntil([&] {
    const CalendarState& state = calendarTab->viewModel().state();
    return state.monthData.hasValue() && state.dayList.loaded;
  }));
  const CalendarState& state = calendarTab->viewModel().state();
  EXPECT_EQ(state.monthData.value().days.value(calendar::localDateTime(2026, 3, 10)).totalSpent, 42);
  EXPECT_EQ(state.dayList.total(), 42);
  look(app.window.get(), "calendar");

  auto* stats = qobject_cast<DesktopStatsWrapper*>(showTab(3, QSize(1440, 2700)));
  ASSERT_TRUE(stats);
  ASSERT_TRUE(runUntil([&] {
    auto* message = stats->budgetComparison()->findChild<QLabel*>("panelMessage");
    return message && message->text() == QStringLiteral("로드 실패");
  }));
  look(app.window.get(), "stats");
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, BeyondRangeLookTest, test::allLookCases(), test::LookCaseNamer{});

}  // namespace
}  // namespace brumelo
