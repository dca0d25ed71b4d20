/*
 * Drives the dashboard tab and its panels as widgets and reads the results back from labels found
 * by object name. A test first makes a container, with a view model or provider of its own where
 * it needs one, then builds the widget on that container and runs the event loop until the awaited
 * label appears. Changes are then made in the ledger, the providers or the theme, and the same
 * widget is read again. Some checks follow an action with no wait between, which holds the tab to
 * updating at once. The top row's layout is tested apart, with plain widgets and no ledger.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/providers/shared_preferences_provider.h"
#include "dashboard_ledger_test.h"
#include "features/budget/domain/no_budget_texts.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/dashboard/presentation/budget_overview_panel.h"
#include "features/dashboard/presentation/category_month_panel.h"
#include "features/dashboard/presentation/category_share_bar.h"
#include "features/dashboard/presentation/dashboard_tab_model.h"
#include "features/dashboard/presentation/dashboard_top_row.h"
#include "features/dashboard/presentation/desktop_dashboard_wrapper.h"
#include "features/dashboard/presentation/today_spending_chips.h"
#include "features/expense_list/presentation/expense_list_view_model.h"
#include "features/fixed_expense/presentation/fixed_expense_refresh.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/tab_refresh.h"
#include "services/expense_data_version.h"
#include "support/look_checks.h"
#include "theme/app_theme.h"
#include "widgets/error_view.h"
#include "widgets/unreadable_rows_note.h"

namespace brumelo {
namespace {

using test::runUntil;

// Null means that no such label is shown, which the tests also use to prove absence. Hidden labels
// of the same name are passed over, and isVisibleTo judges visibility relative to root, so root
// itself need not be on screen.
QLabel* labelNamed(QWidget* root, const QString& name) {
  for (QLabel* label : root->findChildren<QLabel*>(name)) {
    if (label->isVisibleTo(root)) return label;
  }
  return nullptr;
}

class DashboardScreenTest : public test::DashboardLedgerTest {
 protected:
  // A ledger container whose dashboard view model is `model` (the real one when null).
  void useContainer(std::shared_ptr<DashboardViewModel> model, std::vector<Override> extra = {}) {
    preferences->setString("selected_currency", "KRW");
    extra.push_back(sharedPreferencesProvider.overrideWithValue(preferences));
    if (model) extra.push_back(dashboardViewModelProvider.overrideWithValue(std::move(model)));
    // This replaces the container, so data saved through container() and widgets built on it must
    // come after this call.
    resetLedger(std::move(extra));
  }
  // Built on the container of the moment, so useContainer comes first. The caller owns the tab and
  // can destroy it to build another.
  std::unique_ptr<DesktopDashboardWrapper> showDashboard() {
    auto tab = std::make_unique<DesktopDashboardWrapper>(std::make_shared<DashboardTabModel>(container(), clock));
    tab->resize(1000, 900);
    tab->show();
    return tab;
  }
  static DashboardUiState loadedWith(qint64 remaining) {
    DailyBudgetEntity budget;
    budget.remainingBudget = remaining;
    budget.dailyLimit = 20000;
    // Keeps the figures consistent with the limit of 20,000: a remainder of -5,000 means 25,000
    // spent today, one of 12,000 means 8,000.
    budget.spentToday = 20000 - remaining;
    budget.monthlyBudget = 600000;
    DashboardUiState::Loaded loaded;
    loaded.dailyBudget = budget;
    loaded.encouragementMessage = "잘하고 있어요!";
    return loaded;
  }
};

TEST_F(DashboardScreenTest, RemainingAmountIsTealOrARedMagnitudeWithOverspent) {
  auto model = std::make_shared<DashboardViewModel>(requiredServices(), clock);
  useContainer(model);
  auto tab = showDashboard();
  // Zero is the boundary: a limit used up exactly is still teal and not overspent. Below zero the
  // amount loses its minus sign, and the colour and the extra label carry the meaning.
  const struct {
    qint64 remaining;
    const char* text;
    QRgb color;
    bool over;
  } cases[] = {{0, "0원", kDashboardTeal, false},
               {-5000, "5,000원", kDashboardRed, true},
               {12000, "12,000원", kDashboardTeal, false}};
  for (const auto& c : cases) {
    // The labels are read with no wait after this, so the tab has to redraw within setState. The
    // amount is looked up anew in each round because a redraw may replace the label.
    model->setState(loadedWith(c.remaining));
    QLabel* amount = labelNamed(tab.get(), "remainingAmount");
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text(), c.text);
    EXPECT_EQ(amount->palette().color(QPalette::WindowText), QColor::fromRgba(c.color)) << c.remaining;
    EXPECT_EQ(labelNamed(tab.get(), "overLabel") != nullptr, c.over) << c.remaining;
  }
}

TEST_F(DashboardScreenTest, AFailedFetchShowsTheErrorWithARetryThatLoads) {
  setBudget(600000);
  // Set before the view model exists, so that its first load already meets the failure.
  clockedBudgets->failCurrent = true;
  auto model = std::make_shared<DashboardViewModel>(requiredServices(), clock);
  useContainer(model);
  auto tab = showDashboard();
  ASSERT_TRUE(runUntil([&] { return labelNamed(tab.get(), "errorMessage") != nullptr; }));
  EXPECT_EQ(labelNamed(tab.get(), "errorMessage")->text(), "Failed to fetch budget");
  EXPECT_TRUE(tab->budgetPanel()->findChild<ErrorView*>());  // the kit's view, inside the card
  // Gives the new error view a turn of the event loop for its layout before its sizes are checked.
  test::nextTurn();
  EXPECT_EQ(test::emptyOrCut(tab.get()).join(" | ").toStdString(), "");
  test::saveScreenshot(tab.get(), QStringLiteral("dashboard_budget_error"));

  // Cleared before the click: the retry fetches within the click itself, and the amount is
  // expected right after it without waiting.
  clockedBudgets->failCurrent = false;
  auto* retry = tab->findChild<QPushButton*>("retryButton");
  ASSERT_TRUE(retry);
  retry->click();
  EXPECT_TRUE(labelNamed(tab.get(), "remainingAmount"));
}

TEST_F(DashboardScreenTest, AViewModelThatCannotBeBuiltShowsTheErrorAndRetryBuildsItAgain) {
  // Shared rather than captured by reference, so the provider's copy of the lambda sees the change
  // made below and the flag lives as long as the provider needs it.
  auto fail = std::make_shared<bool>(true);
  useContainer(nullptr, {dailyBudgetServiceProvider.overrideWith([fail](Ref&) -> std::shared_ptr<DailyBudgetService> {
                 if (*fail) throw AppException("budgets table is locked");
                 // A null service lets the view model be built, which moves the failure from
                 // building it to its first fetch.
                 return nullptr;
               })});
  auto tab = showDashboard();
  // No wait is needed: building the view model throws while the tab is being made.
  ASSERT_TRUE(labelNamed(tab.get(), "errorMessage"));
  EXPECT_EQ(labelNamed(tab.get(), "errorMessage")->text(), "budgets table is locked");
  *fail = false;
  // The allowance service is absent now: the fetch throws, which also ends in the error view.
  tab->findChild<QPushButton*>("retryButton")->click();
  // Waits for the state, not the label, because an error label was already on screen before the
  // click and could satisfy the wait too early.
  ASSERT_TRUE(runUntil([&] { return container().read(dashboardViewModelProvider).as<DashboardUiState::Error>(); }));
  EXPECT_EQ(labelNamed(tab.get(), "errorMessage")->text(), "Dashboard services are not available");
}

TEST_F(DashboardScreenTest, ATabRebuiltWhileTheViewModelIsReplacedStillEndsLoaded) {
  setBudget(600000);
  useContainer(nullptr);
  auto first = showDashboard();
  // As after a sync: the view model is replaced while its first load is pending, and the tab is
  // made again.
  container().invalidate(dashboardViewModelProvider);
  // The old tab goes before the new one is made, and the event loop has not been run since the
  // view model was invalidated, so the second tab starts while nothing has finished loading.
  first.reset();
  auto second = showDashboard();
  EXPECT_TRUE(runUntil([&] { return labelNamed(second.get(), "remainingAmount") != nullptr; }));
  // The spinner may be gone or merely hidden; both count as finished.
  EXPECT_FALSE(second->findChild<QWidget*>("panelSpinner") && second->findChild<QWidget*>("panelSpinner")->isVisible());
}

TEST_F(DashboardScreenTest, ADataChangeRefreshesTheShownFiguresAndASyncBuildsANewViewModel) {
  setBudget(600000);
  useContainer(nullptr);
  auto tab = showDashboard();
  ASSERT_TRUE(runUntil([&] { return labelNamed(tab.get(), "remainingAmount") != nullptr; }));
  // Kept for comparison, so the test needs no knowledge of how the allowance is worked out.
  const QString before = labelNamed(tab.get(), "remainingAmount")->text();

  // The providers read the test's clock: spend on its day.
  Expense lunch;
  lunch.store = "lunch";
  lunch.amount = 7000;
  lunch.categoryId = "other";
  lunch.date = now.toMSecsSinceEpoch();
  // Saved straight through the repository, which tells the tab nothing; the notification below
  // does that.
  ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(lunch).isSuccess());
  // A weak pointer that expires with the view model it was taken from. It tells a replaced view
  // model from one that was refreshed in place, which the labels alone could not show.
  const std::weak_ptr<bool> first = container().read(dashboardViewModelProvider.notifier).aliveWatch();
  notifyExpenseDataChanged(container());
  // True means that the tab was found out of date and refreshed. If it were false, the comparison
  // that follows would prove nothing.
  ASSERT_TRUE(refreshTabIfNeeded(container(), kDashboardTab));
  EXPECT_NE(labelNamed(tab.get(), "remainingAmount")->text(), before);  // fetched at once, no spinner between
  // Today's chips load on their own and may arrive later than the amount, hence the wait.
  EXPECT_TRUE(runUntil([&] { return labelNamed(tab.get(), "todayTotal") != nullptr; }));

  // Runs every action registered for the end of a sync, without needing a sync.
  for (const auto& action : container().read(syncRefreshActionsProvider)) action(container());
  EXPECT_TRUE(expired(first));  // replaced, not only refreshed
  EXPECT_TRUE(runUntil([&] { return labelNamed(tab.get(), "remainingAmount") != nullptr; }));
}

TEST_F(DashboardScreenTest, AFixedExpenseChangeBuildsANewViewModelThatLoadsAgain) {
  setBudget(600000);
  useContainer(nullptr);
  auto tab = showDashboard();
  ASSERT_TRUE(runUntil([&] { return labelNamed(tab.get(), "remainingAmount") != nullptr; }));
  // The watches and the version are taken before the change, since afterwards they would describe
  // the new view models.
  const std::weak_ptr<bool> first = container().read(dashboardViewModelProvider.notifier).aliveWatch();
  const std::weak_ptr<bool> list = container().read(expenseListViewModelProvider.notifier).aliveWatch();
  const int version = container().read(expenseDataVersionProvider);

  refreshAfterFixedExpenseChange(container());
  EXPECT_TRUE(expired(first));
  EXPECT_TRUE(expired(list));
  // Compared as greater, not as plus one, so the change may raise the version more than once.
  EXPECT_GT(container().read(expenseDataVersionProvider), version);
  EXPECT_TRUE(runUntil([&] { return labelNamed(tab.get(), "remainingAmount") != nullptr; }));
}

// Without a monthly budget nothing is measured against one: no overspending, no warning, no
// allowance, but the day's spending and the way to set a budget. A malformed stored row of the
// month fails no more than itself: the figures leave it out and the tab says so.
TEST_F(DashboardScreenTest, WithoutABudgetItSaysSoAndAMalformedRowIsLeftOutAndNamed) {
  // No budget is saved in this test. The container comes first because the spending has to land in
  // the new ledger.
  useContainer(nullptr);
  spendNow(12000);
  // Written as raw SQL because the row holds text where an amount belongs, which an Expense with
  // its numeric amount could not carry.
  db().execute("INSERT INTO expenses (store, amount, categoryId, date) VALUES ('synced', 'abc', 'food', ?)",
               {now.toMSecsSinceEpoch()});
  notifyExpenseDataChanged(container());
  // Declared before the tab, whose callback holds a reference to it. The callback records the
  // requested location, so the click can be checked without opening a settings page.
  QStringList opened;
  DesktopDashboardWrapper tab(
      makeDashboardTabModel(container(), [&opened](const QString& location) { opened << location; }));
  tab.resize(1000, 900);
  tab.show();
  ASSERT_TRUE(runUntil([&] { return labelNamed(&tab, "noBudgetText") != nullptr; }));
  EXPECT_EQ(labelNamed(&tab, "noBudgetText")->text(), kNoBudgetSetText(&tab));
  for (const char* gone : {"remainingAmount", "overLabel", "encouragementMessage"})
    EXPECT_EQ(labelNamed(&tab, gone), nullptr) << gone;
  // These labels are named after their Korean caption. Exactly 12,000 shows that the malformed row
  // added nothing to the day.
  EXPECT_EQ(labelNamed(&tab, "infoValue:오늘 지출")->text(), "12,000원");
  EXPECT_EQ(labelNamed(&tab, "infoValue:월 예산")->text(), kNoBudgetShortText(&tab));
  auto* set = tab.findChild<QPushButton*>("setBudgetButton");
  ASSERT_TRUE(set);
  set->click();
  EXPECT_EQ(opened, QStringList{"/settings/budget"});

  // The note is awaited separately, as it may appear later than the budget card.
  ASSERT_TRUE(runUntil([&] { return tab.unreadableNote()->isVisibleTo(&tab); }));
  EXPECT_EQ(tab.unreadableNote()->count(), 1);
  test::saveScreenshot(&tab, QStringLiteral("dashboard_no_budget_unreadable_row"));
  // Deleted, the row leaves no note behind.
  db().execute("DELETE FROM expenses WHERE store = 'synced'");
  // Deleting by SQL does not reach the tab, so the change has to be announced for the note to be
  // counted again.
  notifyExpenseDataChanged(container());
  EXPECT_TRUE(runUntil([&] { return !tab.unreadableNote()->isVisibleTo(&tab); }));
}

TEST(DashboardTopRowTest, StackedBelow800AndSideBySideOneToTwoFrom800) {
  // The row takes the two panels over.
  auto* budget = new QWidget;
  auto* category = new QWidget;
  budget->setMinimumHeight(120);
  // Different heights make it plain when the panels are stacked, where the second must start below
  // the first.
  category->setMinimumHeight(300);
  DashboardTopRow row(budget, category);
  row.show();
  row.resize(799, 600);
  EXPECT_FALSE(row.isSideBySide());
  // QRect's bottom is the last row inside the panel, so strictly less also holds when the panels
  // touch without a gap.
  EXPECT_LT(budget->geometry().bottom(), category->geometry().top());
  EXPECT_EQ(budget->width(), 799);

  row.resize(800, 600);
  EXPECT_TRUE(row.isSideBySide());
  EXPECT_EQ(budget->y(), category->y());
  EXPECT_LT(budget->geometry().right(), category->geometry().left());
  // The tolerance allows for whole pixels: 800 without a gap could split into 266 and 534, and
  // twice 266 is 532.
  EXPECT_NEAR(category->width(), 2 * budget->width(), 2);
}

class CategoryMonthPanelTest : public DashboardScreenTest {};

TEST_F(CategoryMonthPanelTest, SixLargestCategoriesAreShownAndSmallSharesGetNoSegment) {
  useContainer(nullptr);
  // Adds one category of its own so that eight are there to spend on; the size check below guards
  // the indexing up to seven.
  categoryService().addCategory("Books", "book");
  const std::vector<Category> categories = categoryService().getCategories();
  ASSERT_GE(categories.size(), 8u);
  // The eight add up to 1,000,000, so the shares can be read off directly: 400,000 is 40 %, and
  // the last two have 0.5 % each.
  const qint64 amounts[] = {400000, 300000, 150000, 100000, 30000, 10000, 5000, 5000};
  for (std::size_t i = 0; i < 8; ++i) {
    Expense e;
    e.store = "store";
    e.amount = static_cast<double>(amounts[i]);
    e.categoryId = categories[i].id;
    e.date = now.toMSecsSinceEpoch();
    ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
  }
  CategoryMonthPanel panel(makeDashboardTabModel(container()));
  panel.resize(600, 500);
  panel.show();
  ASSERT_TRUE(runUntil([&] { return labelNamed(&panel, "monthTotal") != nullptr; }));
  EXPECT_EQ(labelNamed(&panel, "monthTotal")->text(), "총 1,000,000원");  // all eight count

  auto* bar = panel.findChild<CategoryShareBar*>("categoryShareBar");
  ASSERT_TRUE(bar);
  std::vector<qint64> weights;
  for (const CategoryBarSegment& s : bar->segments()) weights.push_back(s.weight);
  // A weight is the share in tenths of a percent, so 150,000 of 1,000,000 is 15.0 % and weighs
  // 150. The fifth, with 3 %, still gets a segment.
  EXPECT_EQ(weights, (std::vector<qint64>{400, 300, 150, 100, 30}));  // the sixth has 1 %: no segment
  // The shown weights add up to 980, not 1,000, yet the last segment has to end at the bar's right
  // edge.
  EXPECT_DOUBLE_EQ(bar->segmentSpans().back().second, bar->width());  // the bar is always full

  QStringList percents;
  for (QLabel* label : panel.findChildren<QLabel*>("legendPercent")) percents << label->text();
  // The legend keeps the sixth category that the bar leaves out, and drops the seventh and eighth,
  // which count in the total alone.
  EXPECT_EQ(percents, (QStringList{"40.0%", "30.0%", "15.0%", "10.0%", "3.0%", "1.0%"}));
}

// Qt reports a move to another parent as a style change: the panel keeps what it drew (no second
// read of the month), while a change of theme draws it again in the new colours.
TEST_F(CategoryMonthPanelTest, AMoveToAnotherParentKeepsTheDrawnMonthAndAThemeChangeDrawsItAgain) {
  useContainer(nullptr);
  AppTheme::apply(AppTheme::lightTheme());
  Expense e;
  e.store = "store";
  e.amount = 12000;
  e.categoryId = categoryService().getCategories().front().id;
  e.date = now.toMSecsSinceEpoch();
  ASSERT_TRUE(container().read(expenseRepositoryProvider)->save(e).isSuccess());
  // Locals are destroyed in reverse order, so the panel leaves its parent before the host goes.
  // The other way round, the host would delete a child that lives on the stack.
  QWidget host;  // outlives the panel
  CategoryMonthPanel panel(makeDashboardTabModel(container()));
  panel.show();
  ASSERT_TRUE(runUntil([&] { return labelNamed(&panel, "monthTotal") != nullptr; }));
  // The address of the content serves as its identity: the same pointer means kept, another means
  // drawn again.
  QWidget* drawn = panel.content();

  panel.setParent(&host);
  host.show();
  // Lets the events caused by the new parent arrive before the content is compared; otherwise a
  // redraw still to come would be missed.
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.content(), drawn);

  AppTheme::apply(AppTheme::darkTheme());
  EXPECT_NE(panel.content(), drawn);
  ASSERT_TRUE(labelNamed(&panel, "monthTotal"));
  EXPECT_EQ(labelNamed(&panel, "monthTotal")->text(), "총 12,000원");
  // Puts the shared theme back for the tests that follow in this process.
  AppTheme::apply(AppTheme::lightTheme());
}

TEST_F(DashboardScreenTest, TodaysChipsShowEightAndCountTheRest) {
  std::vector<CategorySpendingItem> nine;
  // Amounts run from 1,000 down to 992, so the nine add up to 9,000 - 36 = 8,964. The total
  // therefore includes the ninth, which has no chip and is counted in the +1.
  for (int i = 0; i < 9; ++i) nine.push_back({QStringLiteral("c%1").arg(i), 1000 - i, QColor(Qt::gray)});
  useContainer(nullptr, {todayCategorySpendingProvider.overrideWithValue(nine)});
  TodaySpendingChips chips(makeDashboardTabModel(container()));
  chips.resize(700, 200);
  chips.show();
  ASSERT_TRUE(runUntil([&] { return labelNamed(&chips, "todayTotal") != nullptr; }));
  EXPECT_EQ(labelNamed(&chips, "todayTotal")->text(), "합계 8,964원");
  EXPECT_EQ(chips.findChildren<QWidget*>("spendingChip").size(), 8);
  EXPECT_EQ(labelNamed(&chips, "moreChips")->text(), "+1건");

  // A second container with an empty list, for the other branch. The preferences are passed on
  // again, and a new widget is built because the first belongs to the old container.
  resetLedger(
      {sharedPreferencesProvider.overrideWithValue(preferences), todayCategorySpendingProvider.overrideWithValue({})});
  TodaySpendingChips none(makeDashboardTabModel(container()));
  none.show();
  ASSERT_TRUE(runUntil([&] { return labelNamed(&none, "noSpendingText") != nullptr; }));
  EXPECT_EQ(labelNamed(&none, "noSpendingText")->text(), "오늘은 아직 지출이 없어요!");
}

}  // namespace
}  // namespace brumelo
