/*
 * Checks the route table and the router together: the patterns and their order, the screen,
 * arguments and transition a location leads to, and the way back to "/". A typical test builds its
 * own ScaffoldHarness, pushes a location, turns the event loop with nextTurn() or waits with
 * runUntil(), and then reads currentPage(). The turn is needed because pages and their data arrive
 * through the event loop. Later tests follow a page further, to the value the push answers with,
 * the life of its view model and what it stores.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/router/not_found_page.h"
#include "features/budget/presentation/desktop_budget_settings_screen.h"
#include "features/budget/presentation/desktop_category_budget_settings_screen.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/presentation/budget_amount_dialog.h"
#include "features/budget/presentation/budget_settings_view_model.h"
#include "features/budget/presentation/category_budget_settings_view_model.h"
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"
#include "features/main/presentation/route_arguments.h"
#include "features/main/presentation/selected_tab_index.h"
#include "features/statistics/presentation/desktop_category_detail_screen.h"
#include "features/statistics/presentation/stats_links.h"
#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "scaffold_fixture.h"
#include "support/event_loop.h"
#include "services/categories_notifier.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

using test::nextTurn;
using test::ScaffoldHarness;

// The first match wins, so the order of the table counts: "/expense/add" would also fit
// "/expense/:id" and is found first because it stands earlier. The query is cut off before
// matching. The result points into routes, so the vector has to outlive it; null means that no
// pattern fits.
const Route* matchRoute(const std::vector<Route>& routes, const QString& location) {
  const QString path = parseLocation(location).path;
  for (const Route& route : routes) {
    if (matchPath(route.pattern, path)) return &route;
  }
  return nullptr;
}

TEST(RouteTableTest, HoldsTheTwentySixRoutesInOrder) {
  QStringList patterns;
  for (const Route& route : desktopRoutes()) patterns << route.pattern;
  // Fixed paths come before a parameter in the same place: add, search and bulk stand before
  // "/expense/:id", which would take those words as an id.
  EXPECT_EQ(patterns, QStringList({"/",
                                   "/settings",
                                   "/settings/budget",
                                   "/budget/category",
                                   "/settings/category",
                                   "/expense/add",
                                   "/expense/search",
                                   "/expense/bulk",
                                   "/expense/:id",
                                   "/expense/edit/:id",
                                   "/batch/queue",
                                   "/stats/weekly",
                                   "/stats/category-analysis",
                                   "/stats/category/:id",
                                   "/budget/fixed-expense",
                                   "/fixed-expense/add",
                                   "/fixed-expense/edit/:id",
                                   "/settings/display",
                                   "/settings/currency",
                                   "/settings/notification",
                                   "/settings/usage",
                                   "/settings/data",
                                   "/settings/account",
                                   "/app-info",
                                   "/help",
                                   "/settings/debug"}));
}

// The arguments are what the opened page should report having taken from the location, defaults
// included, not the raw query.
struct PushCase {
  QString location;
  QString screen;
  PageTransition transition;
  ScreenArguments arguments;
};

class RoutePushTest : public ::testing::TestWithParam<PushCase> {};

TEST_P(RoutePushTest, OpensTheScreenWithItsArgumentsAndTransition) {
  const PushCase& c = GetParam();
  // A named copy, since matchRoute() returns a pointer into it that is read below.
  const std::vector<Route> routes = desktopRoutes();
  const Route* route = matchRoute(routes, c.location);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->transition, c.transition);

  ScaffoldHarness app;
  app.router().push(c.location);
  nextTurn();
  // The entry screen is told by its type and leaves through its own close button. Its two ids are
  // copied into fresh arguments, so describe() compares these alone: "/expense/12" has to give
  // viewExpenseId 12 and no editExpenseId.
  if (auto* entry = qobject_cast<DesktopExpenseEntryScreen*>(app.router().currentPage())) {
    ExpenseEntryArguments given;
    given.viewExpenseId = entry->arguments().viewExpenseId;
    given.editExpenseId = entry->arguments().editExpenseId;
    EXPECT_EQ(given.describe(), c.arguments);
    entry->findChild<QAbstractButton*>(QStringLiteral("closeButton"))->click();
    nextTurn();
    EXPECT_EQ(app.router().pageCount(), 1);
    return;
  }
  EXPECT_EQ(app.topScreenName(), c.screen) << c.location.toStdString();
  if (PlaceholderPage* placeholder = app.topPlaceholder()) {
    EXPECT_EQ(placeholder->arguments(), c.arguments);
  }

  // Every screen can be closed, back to the scaffold.
  QWidget* page = app.router().currentPage();
  ASSERT_NE(page, nullptr);
  auto* back = page->findChild<QPushButton*>(QStringLiteral("backButton"));
  // A page that slides in from the bottom closes with a cross.
  if (!back) back = page->findChild<QPushButton*>(QStringLiteral("closeButton"));
  ASSERT_NE(back, nullptr);
  back->click();
  nextTurn();
  EXPECT_EQ(app.router().location(), QStringLiteral("/"));
  EXPECT_EQ(app.router().pageCount(), 1);
}

constexpr auto R = PageTransition::slideFromRight;
constexpr auto B = PageTransition::slideFromBottom;

// The search rows show how a query is read. autoFocus is true when absent, and FALSE in capitals
// does not turn it off as false does. year=abc is not a number and is dropped, while day=7 stays.
// The percent-encoded category comes out decoded.
INSTANTIATE_TEST_SUITE_P(
    Routes, RoutePushTest,
    ::testing::Values(PushCase{"/expense/12", "DesktopExpenseEntryScreen", R, {{"viewExpenseId", "12"}}},
                      PushCase{"/expense/edit/12", "DesktopExpenseEntryScreen", B, {{"editExpenseId", "12"}}},
                      PushCase{"/expense/add", "DesktopExpenseEntryScreen", B, {}},
                      PushCase{"/expense/search?autoFocus=false&year=2025&month=3",
                               "ExpenseSearchScreen",
                               R,
                               {{"autoFocus", "false"}, {"year", "2025"}, {"month", "3"}}},
                      PushCase{"/expense/search", "ExpenseSearchScreen", R, {{"autoFocus", "true"}}},
                      PushCase{"/expense/search?category=%EC%8B%9D%EB%B9%84&autoFocus=FALSE&year=abc&day=7",
                               "ExpenseSearchScreen",
                               R,
                               {{"category", "식비"}, {"autoFocus", "true"}, {"day", "7"}}},
                      PushCase{"/expense/bulk", "DesktopBulkExpenseScreen", B, {}},
                      PushCase{"/stats/category/food", "DesktopCategoryDetailScreen", R, {{"categoryId", "food"}}},
                      PushCase{"/stats/weekly", "DesktopWeeklySummaryScreen", R, {}},
                      PushCase{"/stats/category-analysis", "DesktopCategoryAnalysisScreen", R, {}},
                      PushCase{"/batch/queue", "DesktopBatchQueueScreen", R, {}},
                      PushCase{"/settings/budget", "DesktopBudgetSettingsScreen", R, {}},
                      PushCase{"/budget/category", "DesktopCategoryBudgetSettingsScreen", R, {}},
                      PushCase{"/settings/category", "DesktopCategoryManagementScreen", R, {}},
                      PushCase{"/settings/display", "DesktopDisplaySettingsScreen", R, {}},
                      PushCase{"/settings/currency", "DesktopCurrencySettingsScreen", R, {}},
                      PushCase{"/settings/notification", "DesktopNotificationSettingsScreen", R, {}},
                      PushCase{"/settings/usage", "DesktopUsageScreen", R, {}},
                      PushCase{"/settings/data", "DesktopDataManagementScreen", R, {}},
                      PushCase{"/settings/account", "DesktopAccountScreen", R, {}},
                      PushCase{"/app-info", "DesktopAppInfoScreen", R, {}},
                      PushCase{"/help", "DesktopHelpScreen", R, {}},
                      PushCase{"/settings/debug", "DesktopDebugMenuScreen", R, {}}));

// An id with the characters a path or query would split at reaches the detail page whole: the
// page reads that category's spending.
TEST(RouteTableTest, CategoryDetailTakesAnyIdThroughItsLink) {
  // The clock stands at the moment the expense is dated, so the page's period holds it whatever
  // day the test runs.
  const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
  test::ScaffoldOptions options;
  options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
  ScaffoldHarness app(options);
  // Put into a path as it is, this id would end at "a": the slash starts a new segment, ? the
  // query, # the fragment, and % an escape. categoryDetailLocation() has to encode it so that the
  // route gives it back unchanged.
  const QString id = QStringLiteral("a/b?c#d%");
  Expense expense;
  expense.store = QStringLiteral("store");
  expense.amount = 4321;
  expense.categoryId = id;
  expense.date = now.toMSecsSinceEpoch();
  expense.createdAt = expense.updatedAt = now;
  ASSERT_TRUE(app.container->read(expenseRepositoryProvider)->save(expense).isSuccess());

  app.router().push(categoryDetailLocation(id));
  // Waits for the page and for its first read, as days() is checked right after.
  ASSERT_TRUE(test::runUntil([&] {
    auto* detail = qobject_cast<DesktopCategoryDetailScreen*>(app.router().currentPage());
    return detail && !detail->isLoading();
  }));
  auto* detail = qobject_cast<DesktopCategoryDetailScreen*>(app.router().currentPage());
  ASSERT_TRUE(detail->days());
  // The sum over the days is compared, so it does not matter which day holds the amount; any other
  // spending counted in would also change it.
  qint64 total = 0;
  for (const DailyAmount& day : *detail->days()) total += day.amount;
  EXPECT_EQ(total, 4321);
}

TEST(RouteTableTest, FixedExpenseRoutesOpenTheirScreensAndCloseBackHome) {
  struct ScreenCase {
    QString location;
    QString screen;
    PageTransition transition;
    // Given per case, as the transition does not tell it: the edit page slides in from the right
    // and still has a close button, not a back button.
    QString closeButton;
  };
  for (const ScreenCase& c :
       {ScreenCase{"/budget/fixed-expense", "DesktopFixedExpenseSettingsScreen", R, "backButton"},
        ScreenCase{"/fixed-expense/add", "DesktopFixedExpenseEntryScreen", B, "closeButton"},
        ScreenCase{"/fixed-expense/edit/abc", "DesktopFixedExpenseEntryScreen", R, "closeButton"}}) {
    EXPECT_EQ(matchRoute(desktopRoutes(), c.location)->transition, c.transition);
    ScaffoldHarness app;
    app.router().push(c.location);
    nextTurn();
    QWidget* page = app.router().currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), c.screen) << c.location.toStdString();
    page->findChild<QPushButton*>(c.closeButton)->click();
    nextTurn();
    EXPECT_EQ(app.router().location(), QStringLiteral("/"));
  }
}

TEST(RouteTableTest, ExpenseAddReadsOnlyItsThreeExtras) {
  EXPECT_EQ(ExpenseEntryArguments::fromExtras({}).describe(), ScreenArguments());

  const auto imageOnly = ExpenseEntryArguments::fromExtras({{"imagePath", "C:/Scans/RECEIPT.PNG"}});
  EXPECT_EQ(imageOnly.imagePath, QStringLiteral("C:/Scans/RECEIPT.PNG"));
  EXPECT_FALSE(imageOnly.parsedData);
  EXPECT_FALSE(imageOnly.date);

  // A caller without a value may still name the key: a null value is no argument.
  const auto nulls =
      ExpenseEntryArguments::fromExtras({{"parsedData", QVariant()}, {"imagePath", QVariant()}, {"date", QVariant()}});
  EXPECT_FALSE(nulls.parsedData);
  EXPECT_FALSE(nulls.imagePath);
  EXPECT_FALSE(nulls.date);

  const QDateTime date(QDate(2026, 3, 4), QTime(9, 15));
  // A key outside the three is left out without an error, and parsedData stays a QVariant, so a
  // plain 42 can stand in it. The ids to view or edit are not set by these extras.
  const auto all = ExpenseEntryArguments::fromExtras(
      {{"parsedData", QVariant::fromValue(42)}, {"date", date}, {"imagePath", "a.jpg"}, {"other", "ignored"}});
  ASSERT_TRUE(all.parsedData);
  EXPECT_EQ(all.parsedData->toInt(), 42);
  EXPECT_EQ(all.date, date);
  EXPECT_EQ(all.imagePath, QStringLiteral("a.jpg"));
  EXPECT_FALSE(all.viewExpenseId);
  EXPECT_FALSE(all.editExpenseId);
}

TEST(RouteTableTest, ExpenseAddHandsItsExtrasToTheEntryScreen) {
  ScaffoldHarness app;
  app.router().push("/expense/add", {{"imagePath", "/tmp/r.png"}});
  nextTurn();
  auto* entry = qobject_cast<DesktopExpenseEntryScreen*>(app.router().currentPage());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->arguments().imagePath, QStringLiteral("/tmp/r.png"));
}

TEST(RouteTableTest, TheEntryRouteAnswersTrueOnlyAfterASave) {
  ScaffoldHarness app;
  // Empty until the push has answered, which keeps "no answer yet" apart from the answer false.
  std::optional<QVariant> answer;
  // The coroutine reads its captures through this lambda object, so open has to live until both
  // pushes have answered. The body runs at once up to co_await and goes on when the page closes.
  const auto open = [&]() -> QCoro::Task<> { answer = co_await app.router().push("/expense/add"); };

  QCoro::Task<> left = open();
  ASSERT_TRUE(test::runUntil([&] { return app.router().currentPage()->findChild<QLineEdit*>("amountField"); }));
  // Esc in an untouched form leaves it without a save, and the push answers false.
  QTest::keyClick(app.router().currentPage()->findChild<QLineEdit*>("amountField"), Qt::Key_Escape);
  ASSERT_TRUE(test::runUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, QVariant(false));

  // Without the reset the next wait would end at once on the old answer.
  answer.reset();
  QCoro::Task<> saved = open();
  ASSERT_TRUE(test::runUntil([&] { return app.router().currentPage()->findChild<QLineEdit*>("amountField"); }));
  QWidget* page = app.router().currentPage();
  // The form is filled in and saved from the keyboard: the amount, Down to move to a category, and
  // Enter in the amount field. Enter saves, so it has to come last.
  QTest::keyClicks(page->findChild<QLineEdit*>("amountField"), "4500");
  QTest::keyClick(page->findChild<QComboBox*>("categoryDropdown"), Qt::Key_Down);
  QTest::keyClick(page->findChild<QLineEdit*>("amountField"), Qt::Key_Return);
  ASSERT_TRUE(test::runUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, QVariant(true));
  EXPECT_EQ(app.router().location(), QStringLiteral("/"));
}

TEST(RouteTableTest, UnknownLocationShowsNotFoundInTheInterfaceLanguageAndLeadsHome) {
  for (const auto& [language, message] :
       std::vector<std::pair<QString, QString>>{{"en", "Page not found: /nowhere?x=1"},
                                                {"ja", "ページが見つかりません: /nowhere?x=1"},
                                                {"ko", "페이지를 찾을 수 없습니다: /nowhere?x=1"}}) {
    test::ScaffoldOptions options;
    options.language = language;
    ScaffoldHarness app(options);
    app.router().push("/nowhere?x=1");
    nextTurn();
    auto* text = app.router().currentPage()->findChild<QLabel*>(QStringLiteral("notFoundMessage"));
    ASSERT_NE(text, nullptr);
    // The message repeats the whole location, the query included, not just the path.
    EXPECT_EQ(text->text(), message);
    app.router().currentPage()->findChild<QPushButton*>(QStringLiteral("notFoundHomeButton"))->click();
    nextTurn();
    EXPECT_EQ(app.router().location(), QStringLiteral("/"));
    EXPECT_NE(app.scaffold(), nullptr);
  }
}

TEST(RouteTableTest, NotFoundHomeIconHasTheColourOfTheButtonLabel) {
  // An earlier test may have left another theme.
  AppTheme::apply(AppTheme::lightTheme());
  NotFoundPage page("/nowhere", "en", [] {});
  auto* home = page.findChild<QPushButton*>(QStringLiteral("notFoundHomeButton"));
  ASSERT_NE(home, nullptr);
  const QImage glyph = home->icon().pixmap(24, 24).toImage();
  int opaque = 0;
  for (int y = 0; y < glyph.height(); ++y) {
    for (int x = 0; x < glyph.width(); ++x) {
      const QColor c = glyph.pixelColor(x, y);
      // Pixels at the glyph's smoothed edges are partly transparent, and their colour can shift by
      // rounding; the full ones decide.
      if (c.alpha() < 255) continue;
      ++opaque;
      EXPECT_EQ(c, QColor(Qt::white)) << x << "," << y;  // the filled button's label is white
    }
  }
  // An empty glyph would pass the loop without one comparison, so at least one full pixel is asked
  // for.
  EXPECT_GT(opaque, 0);
}

// The developer menu is reached by its address alone, so its back arrow may have nothing to pop.
TEST(RouteTableTest, TheDebugMenuOpenedAloneGoesBackToTheStart) {
  ScaffoldHarness app;
  // go() leaves this page as the sole one, where push() would have kept the start page under it.
  app.router().go("/settings/debug");
  nextTurn();
  ASSERT_EQ(app.router().pageCount(), 1);
  QWidget* page = app.router().currentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), QStringLiteral("DesktopDebugMenuScreen"));
  page->findChild<QPushButton*>(QStringLiteral("backButton"))->click();
  nextTurn();
  EXPECT_EQ(app.router().location(), QStringLiteral("/"));
}

TEST(RouteTableTest, SettingsLeadsToTheMoreTabOfHome) {
  ScaffoldHarness app;
  app.router().push("/settings");
  nextTurn();
  nextTurn();
  // "/settings" is an address that hands over to home: it leaves no page of its own behind, so the
  // count is 1.
  EXPECT_EQ(app.router().location(), QStringLiteral("/"));
  EXPECT_EQ(app.router().pageCount(), 1);
  // Index 4 is looked up twice, in the shared selection and in the stack that shows the tabs, as
  // the one could change without the other.
  EXPECT_EQ(app.container->read(selectedTabIndexProvider), 4);
  EXPECT_EQ(app.scaffold()->tabStack()->currentIndex(), 4);
  EXPECT_TRUE(app.events.contains("screen_view:tab_more"));
}

// Each visit gets a view model of its own, which goes with the page.
TEST(RouteTableTest, BudgetPagesHaveAViewModelOfTheirOwnThatEndsWithThePage) {
  ScaffoldHarness app;
  // The watch is weak, so it does not keep the view model alive by itself. A page of another type
  // gives an empty watch, which counts as expired and fails the check after the push.
  const auto aliveOf = [](QWidget* page) -> std::weak_ptr<bool> {
    if (auto* budget = qobject_cast<DesktopBudgetSettingsScreen*>(page)) return budget->viewModel().aliveWatch();
    if (auto* category = qobject_cast<DesktopCategoryBudgetSettingsScreen*>(page)) {
      return category->viewModel().aliveWatch();
    }
    return {};
  };
  for (const QString location : {"/settings/budget", "/budget/category", "/settings/budget"}) {
    app.router().push(location);
    nextTurn();
    // Taken before the pop, as the page may no longer be asked afterwards; the turn after the pop
    // lets its deletion happen.
    const std::weak_ptr<bool> alive = aliveOf(app.router().currentPage());
    ASSERT_FALSE(alive.expired()) << location.toStdString();
    app.router().pop();
    nextTurn();
    EXPECT_TRUE(alive.expired()) << location.toStdString();
  }
}

TEST(RouteTableTest, TheCategoryPageKeepsTheSharedCategoryListCurrent) {
  ScaffoldHarness app;
  ASSERT_TRUE(app.container->read(categoriesProvider).hasValue());
  app.router().push("/budget/category");
  nextTurn();
  auto* page = qobject_cast<DesktopCategoryBudgetSettingsScreen*>(app.router().currentPage());
  ASSERT_NE(page, nullptr);
  CategoryBudgetSettingsViewModel& model = page->viewModel();
  const auto names = [&] {
    QStringList shown;
    // Kept in a variable, since the loop walks value() and a temporary could be gone by then.
    const auto categories = app.container->read(categoriesProvider);
    for (const Category& category : categories.value()) shown << category.name;
    return shown;
  };

  // The intent has to take effect before onIntent() returns, as the shared list is read without a
  // turn of the loop.
  model.onIntent(category_budget_settings::AddCategory{"Garden", "home"});
  EXPECT_TRUE(names().contains("Garden"));
  const auto* loaded = model.state().as<CategoryBudgetSettingsUiState::Loaded>();
  ASSERT_NE(loaded, nullptr);
  const auto garden = std::find_if(loaded->categories.begin(), loaded->categories.end(),
                                   [](const CategoryBudgetItem& item) { return item.name == "Garden"; });
  ASSERT_NE(garden, loaded->categories.end());
  // Copied out before the next intent, which may replace the state that loaded and garden point
  // into.
  const QString id = garden->categoryId;
  model.onIntent(category_budget_settings::UpdateCategoryEmoji{id, "pets"});
  QString shownIcon;
  const auto categories = app.container->read(categoriesProvider);
  for (const Category& category : categories.value()) {
    if (category.id == id) shownIcon = category.emoji;
  }
  EXPECT_EQ(shownIcon, "pets");
}

TEST(RouteTableTest, TheBudgetPageSavesTheAmountTypedIntoItsDialog) {
  ScaffoldHarness app;
  app.router().push("/settings/budget");
  nextTurn();
  auto* card = app.window->findChild<QAbstractButton*>("monthlyBudgetCard");
  ASSERT_NE(card, nullptr);
  card->click();
  BudgetAmountDialog* dialog = nullptr;
  // The dialog may open later through the event loop, so the wait keeps looking and stores what it
  // finds.
  ASSERT_TRUE(test::runUntil([&] { return (dialog = app.window->findChild<BudgetAmountDialog*>()) != nullptr; }));
  dialog->field()->setText("800000");
  dialog->findChild<QPushButton*>("saveButton")->click();
  // Objects waiting on deleteLater() are deleted here, before the save is looked at: the typed
  // amount has to be stored even when the closed dialog is gone first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // first, as the application's loop does
  EXPECT_TRUE(test::runUntil([&] {
    // data() is tested before it is read, because a successful read can still hold no budget.
    const auto current = app.container->read(budgetRepositoryProvider)->getCurrent();
    return current.isSuccess() && current.data() && current.data()->monthlyBudget == 800000;
  }));
}

TEST(RouteTableTest, RouterIsBuiltOnceAndStartsAtTheScaffold) {
  ScaffoldHarness app;
  // Reading the provider again gives the same object, so pages and tests steer one router.
  EXPECT_EQ(app.container->read(desktopGoRouterProvider).get(), &app.router());
  EXPECT_EQ(app.router().location(), QStringLiteral("/"));
  EXPECT_NE(app.scaffold(), nullptr);
}

}  // namespace
}  // namespace brumelo
