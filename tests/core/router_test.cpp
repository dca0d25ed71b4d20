/*
 * Drives a Router over a small route table and checks what it shows, what it answers to the
 * callers of push and when it lets pages go. Plain routes build pages that keep the RouteState
 * they were built from, which the fixture reads back through current(). One route instead opens a
 * provider scope of its own, whose view models are counted in a global. Transitions last 0 ms
 * unless a test sets a duration; stepTransitions then moves them by hand, so positions midway can
 * be checked without waiting.
 */
#include "core/router/router.h"

#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include "core/async.h"
#include "core/providers/pending_resumes.h"
#include "core/providers/state_provider.h"
#include "core/router/not_found_page.h"
#include "core/router/provider_scope_page.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using namespace std::chrono_literals;

using test::nextTurn;

// Moves every transition running under `router` to `fraction` of its way (from where it starts
// to where it ends, whatever its direction); at 1 it finishes.
void stepTransitions(const Router& router, double fraction) {
  for (QVariantAnimation* animation : router.findChildren<QVariantAnimation*>()) {
    if (animation->state() != QAbstractAnimation::Running) continue;
    const int elapsed = qRound(fraction * animation->duration());
    // A backward animation runs from its duration down to 0, so its time is counted from the end:
    // 0.3 of a 100 ms one is 30 going forward and 70 going backward.
    animation->setCurrentTime(animation->direction() == QAbstractAnimation::Forward ? elapsed
                                                                                    : animation->duration() - elapsed);
  }
}

// Keeps its own copy of the state the router built it from, so a test can see which pattern,
// parameters and extras arrived.
class ProbePage : public QWidget {
  Q_OBJECT
 public:
  explicit ProbePage(RouteState shown) : state(std::move(shown)) {}
  RouteState state;
};

// Counts the view models that exist now, across tests; one left alive would upset the exact counts
// in the scope test.
int scopedViewModelsAlive = 0;
class BudgetViewModel : public StateHolder<int> {
 public:
  BudgetViewModel() : StateHolder(0) { ++scopedViewModelsAlive; }
  ~BudgetViewModel() override { --scopedViewModelsAlive; }
};
// Throws unless a scope overrides it, so a read that succeeds proves that the page's own scope
// supplied the view model.
inline const StateHolderProvider<BudgetViewModel> budgetViewModelProvider{
    "budgetViewModelProvider",
    [](Ref&) -> std::shared_ptr<BudgetViewModel> { throw AppException("budgetViewModelProvider must be overridden"); },
    Lifetime::autoDispose};

PageBuilder probe() {
  return [](const RouteState& state) { return new ProbePage(state); };
}

// Order matters: the literal add and search routes stand before "/expense/:id", which would
// otherwise match them with "add" or "search" as the id. The edit route has three segments, so it
// cannot clash with that two-segment pattern.
std::vector<Route> testRoutes() {
  return {
      {"/", PageTransition::fade, probe()},
      {"/expense/add", PageTransition::slideFromBottom, probe()},
      {"/expense/search", PageTransition::slideFromRight, probe()},
      {"/expense/:id", PageTransition::slideFromRight, probe()},
      {"/expense/edit/:id", PageTransition::slideFromBottom, probe()},
      {"/broken", PageTransition::slideFromRight,
       [](const RouteState&) -> QWidget* { throw AppException("cannot build"); }},
      {"/settings/budget", PageTransition::slideFromRight,
       [](const RouteState& state) -> QWidget* {
         return new ProviderScopePage(
             *state.container,
             {budgetViewModelProvider.overrideWith([](Ref&) { return std::make_shared<BudgetViewModel>(); })},
             [](ProviderContainer& scope) {
               auto* label = new QLabel;
               // The listener ignores the values; it is there so that the page uses the provider
               // and the scope has a view model to create.
               scope.listen(budgetViewModelProvider, [](const int*, const int&) {}).bindTo(label);
               return label;
             });
       }},
  };
}

class RouterTest : public ::testing::Test {
 protected:
  RouterTest() : router(testRoutes(), container) {
    router.setTransitionDuration(0ms);
    router.host()->setParent(&window);
    window.resize(800, 600);
    // The host is in no layout here, so it is sized by hand; the transition test expects slides to
    // start exactly 800 to the right or 600 below.
    router.host()->resize(800, 600);
    window.show();
    // Let the window's activation arrive while it exists (offscreen windows shown and destroyed
    // without a turn of the event loop leave events behind that crash a later test).
    QCoreApplication::processEvents();
  }
  // Runs before the members are destroyed, so events still pending arrive while the window and
  // router exist.
  ~RouterTest() override { QCoreApplication::processEvents(); }
  // Works only while a ProbePage is on top; for another kind of page the reference cast throws
  // std::bad_cast. The result refers into the page, so it must not be used once that page is gone.
  const RouteState& current() const { return dynamic_cast<ProbePage&>(*router.currentPage()).state; }

  // The order of these members matters: router is built with container and, declared last, is
  // destroyed first, while container and window still exist.
  QWidget window;
  ProviderContainer container;
  Router router;
};

TEST(RouteMatchingTest, PatternsTakeOneSegmentPerParameter) {
  struct Case {
    QString pattern;
    QString path;
    std::optional<QHash<QString, QString>> expected;
  };
  // An empty hash means a match without parameters, nullopt no match at all. A trailing slash is
  // ignored, values are percent-decoded, letter case counts, and the number of segments must
  // agree: "/expense/edit/12" has three against the two of "/expense/:id".
  const std::vector<Case> cases = {
      {"/", "/", QHash<QString, QString>{}},
      {"/expense/:id", "/expense/12", QHash<QString, QString>{{"id", "12"}}},
      {"/expense/:id", "/expense/12/", QHash<QString, QString>{{"id", "12"}}},
      {"/stats/category/:id", "/stats/category/%EC%8B%9D%EB%B9%84", QHash<QString, QString>{{"id", "식비"}}},
      {"/expense/:id", "/expense", std::nullopt},
      {"/expense/:id", "/expense/edit/12", std::nullopt},
      {"/expense/edit/:id", "/expense/edit/12", QHash<QString, QString>{{"id", "12"}}},
      {"/settings", "/Settings", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchPath(c.pattern, c.path), c.expected) << c.pattern.toStdString() << " " << c.path.toStdString();
}

TEST_F(RouterTest, PathParametersAreMatchedInTableOrderAndReadAsTextOrInteger) {
  EXPECT_EQ(router.location(), "/");
  EXPECT_EQ(current().pattern, "/");

  (void)router.push("/expense/12");
  EXPECT_EQ(current().pattern, "/expense/:id");
  EXPECT_EQ(current().intPathParameter("id"), 12);
  EXPECT_EQ(current().pathParameter("id"), "12");

  (void)router.push("/expense/add");  // a literal route listed before the parameter route
  EXPECT_EQ(current().pattern, "/expense/add");
  // A parameter the pattern lacks reads as unset when taken as an integer but as empty text
  // otherwise, unlike queryParameter, which gives nullopt when absent.
  EXPECT_EQ(current().intPathParameter("id"), std::nullopt);
  EXPECT_EQ(current().pathParameter("id"), "");

  (void)router.push("/expense/abc");
  // "abc" still matches the parameter route; only reading it as an integer fails.
  EXPECT_EQ(current().intPathParameter("id"), std::nullopt);
  EXPECT_EQ(router.pageCount(), 4);
}

TEST_F(RouterTest, QueryValuesAreDecodedAndTypedReadersLeaveBadNumbersUnset) {
  (void)router.push(
      "/expense/search?category=%EC%8B%9D%EB%B9%84&autoFocus=false&year=2025&month=3&memo=a+b%2Bc&year2=abc");
  const RouteState& state = current();
  EXPECT_EQ(state.path, "/expense/search");
  EXPECT_EQ(state.queryParameter("category"), "식비");
  EXPECT_EQ(state.queryParameter("autoFocus"), "false");
  EXPECT_EQ(state.intQueryParameter("year"), 2025);
  EXPECT_EQ(state.intQueryParameter("month"), 3);
  EXPECT_EQ(state.intQueryParameter("day"), std::nullopt);
  EXPECT_EQ(state.intQueryParameter("year2"), std::nullopt);
  // In a query a bare plus stands for a space and %2B for a real plus, so "a+b%2Bc" becomes "a
  // b+c".
  EXPECT_EQ(state.queryParameter("memo"), "a b+c");
  EXPECT_EQ(state.queryParameter("absent"), std::nullopt);

  // The value holds a space and an ampersand; unless buildLocation escaped them, the ampersand
  // would split the query in two when parsed again.
  const QString built = buildLocation("/expense/search", {{"category", "식 비+&"}, {"year", "2025"}});
  const ParsedLocation parsed = parseLocation(built);
  EXPECT_EQ(parsed.query.value("category"), "식 비+&");
  EXPECT_EQ(parsed.query.value("year"), "2025");
}

TEST_F(RouterTest, ExtrasReachThePageBuilder) {
  (void)router.push("/expense/add", {{"imagePath", "/tmp/RECEIPT.PNG"}});
  EXPECT_EQ(current().extras.value("imagePath").toString(), "/tmp/RECEIPT.PNG");
  EXPECT_FALSE(current().extras.contains("parsedData"));
  (void)router.push("/expense/add");
  // The location is the same as before, but the extras of the first push must not linger.
  EXPECT_TRUE(current().extras.isEmpty());
}

TEST_F(RouterTest, PushAnswersWhatThePageClosesWithAndNothingWhenClosedOtherwise) {
  auto first = router.push("/expense/edit/12");
  auto second = router.push("/expense/add");
  // Answers only the push that opened the top page; the first caller goes on waiting until its own
  // page closes.
  router.pop(true);
  EXPECT_EQ(QCoro::waitFor(second), QVariant(true));
  EXPECT_EQ(router.location(), "/expense/edit/12");
  router.pop();
  EXPECT_EQ(QCoro::waitFor(first), QVariant());
  EXPECT_FALSE(router.canPop());

  auto replaced = router.push("/expense/add");
  router.go("/expense/search");
  // The page was closed by go rather than pop, so its caller gets an invalid QVariant instead of
  // waiting forever.
  EXPECT_EQ(QCoro::waitFor(replaced), QVariant());

  test::LogCapture logs;
  router.pop();  // nothing to go back to
  EXPECT_EQ(router.location(), "/expense/search");
  EXPECT_TRUE(logs.contains("[Router] Nothing to pop at /expense/search"));
}

TEST_F(RouterTest, APushOfTheLocationOnTopOrStillEnteringOpensNoSecondPage) {
  router.setTransitionDuration(300ms);
  auto first = router.push("/expense/12");
  stepTransitions(router, 0.3);  // still entering
  auto again = router.push("/expense/12");
  EXPECT_EQ(router.pageCount(), 2);
  ASSERT_TRUE(again.isReady());  // answered at once, with nothing
  EXPECT_EQ(QCoro::waitFor(again), QVariant());
  stepTransitions(router, 1.0);
  auto shown = router.push("/expense/12");
  EXPECT_EQ(router.pageCount(), 2);
  ASSERT_TRUE(shown.isReady());
  EXPECT_EQ(QCoro::waitFor(shown), QVariant());
  // Another location, or the same one further down the stack, still opens.
  auto edit = router.push("/expense/edit/12");
  EXPECT_EQ(router.pageCount(), 3);
  router.pop(true);
  EXPECT_EQ(QCoro::waitFor(edit), QVariant(true));
  router.pop(true);
  // The two repeated pushes in between did not take over the page: its first caller still gets the
  // value it closes with.
  EXPECT_EQ(QCoro::waitFor(first), QVariant(true));
  EXPECT_EQ(router.location(), "/");
}

TEST_F(RouterTest, GoReplacesTheStackAndGoingHomeKeepsTheRootPage) {
  QWidget* root = router.currentPage();
  (void)router.push("/expense/1");
  (void)router.push("/expense/2");
  router.go("/");
  EXPECT_EQ(router.pageCount(), 1);
  // The same widget is back on top, not a new page built for "/".
  EXPECT_EQ(router.currentPage(), root);
  EXPECT_TRUE(root->isVisible());

  router.go("/expense/search?year=2025");
  EXPECT_EQ(router.pageCount(), 1);
  // Going elsewhere than home replaces the root page too, so the new page is alone and there is
  // nothing to pop.
  EXPECT_FALSE(router.canPop());
  EXPECT_EQ(router.location(), "/expense/search?year=2025");
  nextTurn();
  EXPECT_NE(router.currentPage(), root);

  // A page that cannot be built leaves the stack as it was.
  EXPECT_THROW(router.go("/broken"), AppException);
  // The exception leaves push at the call itself; it is not kept in the task, which is discarded
  // here.
  EXPECT_THROW((void)router.push("/broken"), AppException);
  EXPECT_EQ(router.location(), "/expense/search?year=2025");
  EXPECT_EQ(router.pageCount(), 1);
}

TEST_F(RouterTest, AnUnknownLocationShowsTheNotFoundPageWhoseButtonLeadsHome) {
  test::LogCapture logs;
  (void)router.push("/nowhere?x=1");
  auto* page = qobject_cast<NotFoundPage*>(router.currentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->findChild<QLabel*>("notFoundMessage")->text(), "Page not found: /nowhere?x=1");
  EXPECT_EQ(NotFoundPage::message("ko", "/x"), "페이지를 찾을 수 없습니다: /x");
  EXPECT_EQ(NotFoundPage::message("ja", "/x"), "ページが見つかりません: /x");
  EXPECT_TRUE(logs.contains("[Router] No route for /nowhere?x=1"));

  auto* home = page->findChild<QPushButton*>("notFoundHomeButton");
  EXPECT_EQ(home->text(), "홈으로");
  home->click();
  EXPECT_EQ(router.location(), "/");
  // The button replaces the stack instead of pushing home on top, so the not-found page cannot be
  // returned to.
  EXPECT_EQ(router.pageCount(), 1);
}

TEST_F(RouterTest, APageScopeIsDisposedWithItsPage) {
  (void)router.push("/settings/budget");
  EXPECT_EQ(scopedViewModelsAlive, 1);
  EXPECT_THROW(container.read(budgetViewModelProvider), AppException);  // only the page's scope has one
  router.pop();
  // The page and its scope need not be gone when pop returns, so the count is read a turn later.
  nextTurn();
  EXPECT_EQ(scopedViewModelsAlive, 0);

  (void)router.push("/settings/budget");  // each visit gets a view model of its own
  EXPECT_EQ(scopedViewModelsAlive, 1);
  // Leaves by go this time: both ways of closing a page must dispose its scope.
  router.go("/");
  nextTurn();
  EXPECT_EQ(scopedViewModelsAlive, 0);
}

TEST_F(RouterTest, OnlyTheNewPageMovesAndCoveredPagesAreHiddenAfterward) {
  router.setTransitionDuration(100ms);
  QWidget* root = router.currentPage();
  (void)router.push("/expense/3");
  QWidget* detail = router.currentPage();
  EXPECT_EQ(detail->pos(), QPoint(800, 0));  // starts one page width to the right
  EXPECT_EQ(root->pos(), QPoint(0, 0));
  (void)router.push("/expense/edit/3");
  QWidget* edit = router.currentPage();
  EXPECT_EQ(edit->pos(), QPoint(0, 600));  // starts one page height below

  // Finishes both slides at once, as the second push came while the first page was still entering.
  stepTransitions(router, 1.0);
  EXPECT_EQ(detail->pos(), QPoint(0, 0));
  EXPECT_EQ(edit->pos(), QPoint(0, 0));
  EXPECT_FALSE(root->isVisible());
  EXPECT_FALSE(detail->isVisible());
  EXPECT_EQ(root->pos(), QPoint(0, 0));

  router.pop();
  // The covered page is shown as soon as the pop starts, so that it can be seen behind the page
  // sliding away.
  EXPECT_TRUE(detail->isVisible());
  // Becomes null when the page is deleted, which lets the last check tell deletion from mere
  // hiding.
  QPointer<QWidget> closing = edit;
  stepTransitions(router, 0.3);
  ASSERT_TRUE(closing);
  EXPECT_GT(closing->y(), 0);  // on its way back down
  stepTransitions(router, 1.0);
  nextTurn();
  EXPECT_FALSE(closing);
}

// The pages' callers wait in coroutines: however the router ends, each caller hears an empty
// answer on a later turn (never inside the destruction), and its coroutine runs to its end.
TEST(RouterEndTest, CallersOfOpenPagesHearNothingAndFinishWhenTheRouterOrItsWindowGoes) {
  enum class End { router, window };
  for (const End end : {End::router, End::window}) {
    SCOPED_TRACE(end == End::router ? "router destroyed" : "window destroyed");
    ProviderContainer container;
    auto window = std::make_unique<QWidget>();
    auto router = std::make_unique<Router>(testRoutes(), container);
    router->setTransitionDuration(0ms);
    router->host()->setParent(window.get());
    std::vector<QVariant> answers;
    // Captures nothing and takes the location by value: the coroutine keeps its parameters in its
    // own frame, where they outlast the call. The router is used only before the wait, since it
    // may be destroyed by the time the coroutine resumes.
    auto caller = [](Router& shown, QString location, std::vector<QVariant>& heard) -> QCoro::Task<> {
      heard.push_back(co_await shown.push(location));
    };
    runGuarded(caller(*router, QStringLiteral("/expense/1"), answers));
    runGuarded(caller(*router, QStringLiteral("/expense/add"), answers));
    if (end == End::router) {
      router.reset();
    } else {
      window.reset();
      // The host is a child of the window and dies with it; the router itself survives and must no
      // longer count those pages.
      EXPECT_EQ(router->pageCount(), 0);
    }
    // Nothing may have resumed during the destruction; the answers come only when the pending
    // resumes are delivered below.
    EXPECT_TRUE(answers.empty());
    deliverPendingResumes();
    EXPECT_EQ(answers, (std::vector<QVariant>{QVariant(), QVariant()}));
  }
}

}  // namespace
}  // namespace brumelo

#include "router_test.moc"
