/*
 * Exercises the provider container on a small graph of file-level providers: a counter, a value
 * doubled from it, a view model with dependants, families keyed by date or page, and futures held
 * back by gates. The providers are constants the tests share, while the values live in the
 * containers each test makes. Several builders count their runs in `counts`, which is how a test
 * tells a kept value from a rebuilt one; the fixture clears the counts and the gates before each
 * test. Disposal of unwatched values and the end of a load come on a later turn of the event loop,
 * so the tests run it before checking them.
 */
#include "core/providers/provider_container.h"

#include <QCoroTimer>
#include <QDate>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/providers/future_provider.h"
#include "core/providers/one_shot.h"
#include "core/providers/provider.h"
#include "core/providers/provider_family.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/providers/state_provider.h"
#include "support/event_loop.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using namespace std::chrono_literals;
using test::nextTurn;

// Builders count their runs here.
struct Counters {
  int counter = 0;
  int doubled = 0;
  // Shared by messageHolderProvider and monthLabelProvider, so a test that built both would see
  // their sum.
  int member = 0;
  // Raised only when a value of monthLabelProvider is disposed.
  int disposed = 0;
  // Texts written by dispose callbacks, in the order in which they ran.
  std::vector<QString> log;
};
Counters counts;

// Declared without autoDispose, so its value stays in the container with nobody listening; the
// auto-dispose test relies on that for its last check.
inline const StateProvider<int> counterProvider{"counterProvider", [](Ref&) {
                                                  ++counts.counter;
                                                  return 0;
                                                }};
inline const Provider<int> doubledProvider{
    "doubledProvider", [](Ref& ref) {
      ++counts.doubled;
      const int value = ref.watch(counterProvider) * 2;
      // The callback holds a copy of the value it was built with, so the log names the value that
      // goes and not its successor: after a change from 0 to 42 it says "doubled 0 disposed".
      ref.onDispose([value] { counts.log.push_back(QString("doubled %1 disposed").arg(value)); });
      return value;
    }};
// Uses read where doubledProvider uses watch: no dependency is recorded, so a later change of the
// counter leaves this value as it was.
inline const Provider<int> readsCounterProvider{"readsCounterProvider",
                                                [](Ref& ref) { return ref.read(counterProvider) + 100; }};

struct Message {
  QString text;
  bool operator==(const Message&) const = default;
};
// Starts with an empty message and replaces the whole state at each show. A message has an
// equality operator, yet showing an equal text still notifies, unlike a state provider set to an
// equal value.
class MessageViewModel : public StateHolder<Message> {
 public:
  MessageViewModel() : StateHolder(Message{}) {}
  void show(const QString& text) { setState(Message{text}); }
};
inline const StateHolderProvider<MessageViewModel> messageViewModelProvider{
    "messageViewModelProvider", [](Ref&) { return std::make_shared<MessageViewModel>(); }, Lifetime::autoDispose};
inline const Provider<QString> messageTextProvider{
    "messageTextProvider", [](Ref& ref) { return ref.watch(messageViewModelProvider).text; }, Lifetime::autoDispose};
// Gives out a bare pointer that owns nothing, valid only while the view model's value exists.
// Watching the notifier keeps that value alive as long as this one, and does not rebuild this one
// when only the message changes.
inline const Provider<MessageViewModel*> messageHolderProvider{"messageHolderProvider",
                                                               [](Ref& ref) {
                                                                 ++counts.member;
                                                                 return &ref.watch(messageViewModelProvider.notifier);
                                                               },
                                                               Lifetime::autoDispose};

inline const ProviderFamily<Provider<QString>, QDate> monthLabelProvider{"monthLabelProvider",
                                                                         [](Ref& ref, QDate month) {
                                                                           ++counts.member;
                                                                           ref.onDispose([] { ++counts.disposed; });
                                                                           return month.toString("yyyy-MM");
                                                                         }};

// The gates that hold slow loads back until the test lets them finish, by the value they load.
std::map<int, std::shared_ptr<OneShot<bool>>> loadGates;
// Creates the gate at the first request for a value, so the load and the test may ask in either
// order and share one gate. The reference stays valid while other gates are added, since a
// std::map does not move its entries, but not past the clear in SetUp.
std::shared_ptr<OneShot<bool>>& loadGate(int value) {
  auto& gate = loadGates[value];
  if (!gate) gate = std::make_shared<OneShot<bool>>();
  return gate;
}

class ProviderContainerTest : public ::testing::Test {
 protected:
  // The counts and gates are globals: without this, a test would start from the numbers of the one
  // before it and could meet a gate that is already resolved.
  void SetUp() override {
    counts = Counters{};
    loadGates.clear();
  }
};

TEST_F(ProviderContainerTest, ValuesAreBuiltOnceAndWatchersRebuildWhenTheirSourceChanges) {
  ProviderContainer container;
  EXPECT_EQ(container.read(doubledProvider), 0);
  EXPECT_EQ(container.read(doubledProvider), 0);
  EXPECT_EQ(counts.doubled, 1);
  EXPECT_EQ(counts.counter, 1);

  container.read(counterProvider.notifier).setState(21);
  EXPECT_EQ(counts.doubled, 1);  // rebuilt lazily: nobody listens
  EXPECT_EQ(container.read(doubledProvider), 42);
  EXPECT_EQ(counts.doubled, 2);
  // Exactly one entry: the value 0 was disposed for the rebuild, and the current 42 is still held.
  EXPECT_EQ(counts.log, std::vector<QString>{"doubled 0 disposed"});

  // A plain read is no watch.
  EXPECT_EQ(container.read(readsCounterProvider), 121);
  // The counter goes from 21 to 22, but the value built from a plain read stays 21 + 100 = 121.
  container.read(counterProvider.notifier).update([](int v) { return v + 1; });
  EXPECT_EQ(container.read(readsCounterProvider), 121);
}

TEST_F(ProviderContainerTest, ListenersHearPreviousAndNextAndListenedDependantsRebuildAtOnce) {
  ProviderContainer container;
  std::vector<std::pair<std::optional<int>, int>> heard;
  auto subscription = container.listen(
      doubledProvider,
      [&](const int* previous, const int& next) {
        // A null previous means there was no earlier value to report. Both values are copied, so
        // the record does not depend on how long the container keeps them.
        heard.emplace_back(previous ? std::optional<int>(*previous) : std::nullopt, next);
      },
      /*fireImmediately=*/true);

  container.read(counterProvider.notifier).setState(1);
  container.read(counterProvider.notifier).setState(1);  // equal value: a state provider stays quiet
  container.read(counterProvider.notifier).setState(5);
  // The immediate call gives (none, 0); setting 1 gives (0, 2); the second 1 gives nothing;
  // setting 5 gives (2, 10).
  const std::vector<std::pair<std::optional<int>, int>> expected{{std::nullopt, 0}, {0, 2}, {2, 10}};
  EXPECT_EQ(heard, expected);

  subscription.close();
  container.read(counterProvider.notifier).setState(6);
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(ProviderContainerTest, InvalidateDisposesAtOnceRebuildsAtNextReadAndTellsListeners) {
  ProviderContainer container;
  container.read(counterProvider.notifier).setState(3);
  EXPECT_EQ(container.read(doubledProvider), 6);

  container.invalidate(doubledProvider);
  EXPECT_EQ(counts.log, std::vector<QString>{"doubled 6 disposed"});
  // Invalidating ran the dispose callback but not the builder; the second run comes with the read
  // below.
  EXPECT_EQ(counts.doubled, 1);
  EXPECT_EQ(container.read(doubledProvider), 6);
  EXPECT_EQ(counts.doubled, 2);

  // Invalidating a source rebuilds it (back to 0) and, through it, the listened dependant.
  std::vector<int> heard;
  auto subscription = container.listen(doubledProvider, [&](const int* previous, const int& next) {
    // The value 6 is already built when the listener is added, and the listener did not ask for an
    // immediate call, so its first call must carry a previous value.
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(*previous, 6);
    heard.push_back(next);
  });
  container.invalidate(counterProvider);
  EXPECT_EQ(heard, std::vector<int>{0});
  // One run for the first use and one for the invalidation. The 3 set by hand is lost, as the
  // builder starts again at 0, which makes the dependant 0 * 2 = 0.
  EXPECT_EQ(counts.counter, 2);
}

TEST_F(ProviderContainerTest, StateHolderNotifiesEveryStateEvenAnEqualOne) {
  ProviderContainer container;
  int heard = 0;
  auto subscription = container.listen(messageViewModelProvider, [&](const Message*, const Message&) { ++heard; });
  EXPECT_EQ(container.read(messageTextProvider), "");

  // The reference is to the holder that the container keeps. The subscription above is what holds
  // this autoDispose value in place while the reference is used.
  auto& viewModel = container.read(messageViewModelProvider.notifier);
  viewModel.show("저장되었습니다");
  viewModel.show("저장되었습니다");
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(container.read(messageTextProvider), "저장되었습니다");

  // Watching the notifier follows the holder, not its state.
  MessageViewModel* holder = container.read(messageHolderProvider);
  EXPECT_EQ(holder, &viewModel);
  viewModel.show("again");
  EXPECT_EQ(container.read(messageHolderProvider), holder);
  // The event loop does not turn between the two reads, so auto-disposal cannot disturb the count:
  // a second run could only come from the change of the message.
  EXPECT_EQ(counts.member, 1);
}

TEST_F(ProviderContainerTest, AutoDisposeValuesGoOnTheTurnAfterTheirLastWatcherLeaves) {
  ProviderContainer container;
  const QDate march(2026, 3, 1);
  // Equal keys give the very same member object, not merely an equal one, although the two dates
  // are separate objects.
  EXPECT_EQ(&monthLabelProvider(march), &monthLabelProvider(QDate(2026, 3, 1)));
  EXPECT_EQ(monthLabelProvider(march).name(), "monthLabelProvider(2026-03-01)");

  // Read only: disposed on the next turn.
  EXPECT_EQ(container.read(monthLabelProvider(march)), "2026-03");
  EXPECT_TRUE(container.exists(monthLabelProvider(march)));
  nextTurn();
  EXPECT_FALSE(container.exists(monthLabelProvider(march)));
  EXPECT_EQ(counts.disposed, 1);

  // Listened: kept while the subscription lives.
  {
    auto subscription = container.listen(monthLabelProvider(march), [](const QString*, const QString&) {});
    nextTurn();
    EXPECT_TRUE(container.exists(monthLabelProvider(march)));
    // The plain read built the value once, and the listener had to build it again after its
    // disposal. A third run would mean that it was lost during the turn above.
    EXPECT_EQ(counts.member, 2);
  }
  nextTurn();
  EXPECT_FALSE(container.exists(monthLabelProvider(march)));

  // Watched through a dependant: the chain goes when the dependant's listener goes.
  {
    auto subscription = container.listen(messageTextProvider, [](const QString*, const QString&) {});
    nextTurn();
    // Nothing listens to the view model itself; only the watch by messageTextProvider keeps it.
    EXPECT_TRUE(container.exists(messageViewModelProvider));
  }
  nextTurn();
  EXPECT_FALSE(container.exists(messageTextProvider));
  EXPECT_FALSE(container.exists(messageViewModelProvider));

  // A kept-alive value stays.
  container.read(counterProvider);
  nextTurn();
  EXPECT_TRUE(container.exists(counterProvider));
}

TEST_F(ProviderContainerTest, SharedPreferencesMustBeOverridden) {
  ProviderContainer bare;
  try {
    // The builder's exception passes through read to the caller, so a missing override shows at
    // the first use and not when the container is made.
    bare.read(sharedPreferencesProvider);
    FAIL() << "expected a failure";
  } catch (const AppException& error) {
    EXPECT_EQ(error.message(), "sharedPreferencesProvider must be overridden");
  }

  // The file need not exist: the test only compares which store is handed out.
  auto store = std::make_shared<PreferenceStore>(QStringLiteral("/nonexistent/prefs.json"));
  ProviderContainer root({sharedPreferencesProvider.overrideWithValue(store)});
  EXPECT_EQ(root.read(sharedPreferencesProvider), store);
  // With no overrides of its own, the child hands out the very store its parent was given.
  ProviderContainer child({}, &root);
  EXPECT_EQ(child.read(sharedPreferencesProvider), store);
}

TEST_F(ProviderContainerTest, NestedScopesOverrideTheirOwnAndFallBackForTheRest) {
  // The override takes the place of the builder's 0, and the parent's own dependants see it: 7 * 2
  // = 14.
  ProviderContainer root({counterProvider.overrideWithValue(7)});
  EXPECT_EQ(root.read(doubledProvider), 14);

  // Held by pointer so that the test can end the scope before its parent and then look at what
  // remains.
  auto child = std::make_unique<ProviderContainer>(
      std::vector<Override>{messageViewModelProvider.overrideWith([](Ref& ref) {
                              auto viewModel = std::make_shared<MessageViewModel>();
                              // Runs before the holder is returned to the container, so this sets
                              // the first state that readers see. The watch crosses the scopes:
                              // the doubled value is the parent's, and a change of it builds a new
                              // view model here.
                              viewModel->show(QString::number(ref.watch(doubledProvider)));
                              ref.onDispose([] { counts.log.push_back("scoped view model disposed"); });
                              return viewModel;
                            }),
                            monthLabelProvider.overrideWith([](Ref&, QDate month) { return month.toString("MMM"); })},
      &root);
  EXPECT_EQ(child->read(messageViewModelProvider).text, "14");  // built here over the parent's value
  EXPECT_FALSE(root.exists(messageViewModelProvider));
  EXPECT_EQ(child->read(monthLabelProvider(QDate(2026, 1, 1))), "Jan");
  EXPECT_EQ(root.read(monthLabelProvider(QDate(2026, 1, 1))), "2026-01");

  // A change in the parent reaches the scoped value.
  std::vector<QString> heard;
  auto subscription =
      child->listen(messageViewModelProvider, [&](const Message*, const Message& next) { heard.push_back(next.text); });
  // An overridden state provider can still be set; the override only chose its starting value. The
  // counter becomes 1, the doubled value 2, and the child builds a view model with the text "2".
  root.read(counterProvider.notifier).setState(1);
  EXPECT_EQ(heard, std::vector<QString>{"2"});

  // Destroying the scope disposes its values and leaves the parent's.
  child.reset();
  // The subscription outlives the container it came from and must be able to tell that it has
  // ended.
  EXPECT_FALSE(subscription.isActive());
  EXPECT_EQ(counts.log.back(), "scoped view model disposed");
  // The scoped view model had watched the parent's doubled value. With the scope gone, the change
  // must run through the parent alone: 2 * 2 = 4.
  root.read(counterProvider.notifier).setState(2);
  EXPECT_EQ(root.read(doubledProvider), 4);
}

TEST_F(ProviderContainerTest, AScopeTiedToAWidgetServesItsDescendantsAndDiesWithIt) {
  ProviderContainer root;
  root.read(counterProvider.notifier).setState(4);
  QWidget window;
  root.attachTo(&window);
  auto* page = new QWidget(&window);
  auto* label = new QWidget(page);
  // The label has no container of its own, so the search climbs through its page to the window.
  EXPECT_EQ(ProviderContainer::of(label), &root);

  // Tied to the page, which takes it along when it is deleted below; the test therefore never
  // deletes the scope itself.
  auto* scope = new ProviderContainer({counterProvider.overrideWithValue(9)}, &root, page);
  // The nearest container on the way up wins over the one at the window.
  EXPECT_EQ(ProviderContainer::of(label), scope);
  int heard = 0;
  // The subscription returned here is a temporary, and a subscription ends with its object.
  // Binding it to the label keeps the listener for as long as the label lives.
  scope->listen(counterProvider, [&](const int*, const int&) { ++heard; }).bindTo(label);
  // Overriding a source does not override what depends on it: the parent builds the doubled value
  // from its own counter, so this is 4 * 2 = 8 and not 9 * 2 = 18.
  EXPECT_EQ(scope->read(doubledProvider), 8);  // not overridden here: the parent's value
  scope->read(counterProvider.notifier).setState(10);
  EXPECT_EQ(heard, 1);

  delete page;
  EXPECT_EQ(ProviderContainer::of(&window), &root);
  // Setting 10 in the scope changed only the scope's counter; the parent still has its 4.
  EXPECT_EQ(root.read(counterProvider), 4);
}

QCoro::Task<int> slowValue(int value) {
  co_await awaitOneShot(loadGate(value));
  co_return value;
}

// The error that awaiting the provider throws (QCoro::waitFor does not carry exceptions).
QCoro::Task<QString> failureOf(ProviderContainer& container, const FutureProvider<int>& provider) {
  // Container and provider are taken by reference, so both must outlive the task. An await that
  // does not throw ends in an empty text, which no expected message equals.
  try {
    co_await awaitFuture(container, provider);
  } catch (...) {
    co_return errorText(std::current_exception());
  }
  co_return QString();
}

// The value the slow load answers, which also names the gate it waits at.
inline const StateProvider<int> loadKeyProvider{"loadKeyProvider", [](Ref&) { return 30; }};
inline const FutureProvider<int> slowProvider{"slowProvider",
                                              [](Ref& ref) -> QCoro::Task<int> {
                                                // Watched before the first suspension, while the
                                                // builder is still running for the container; ref is
                                                // not touched after the load has been awaited.
                                                const int key = ref.watch(loadKeyProvider);
                                                // Thrown inside the coroutine, so it ends the task
                                                // with an error, which the provider holds as its
                                                // state instead of throwing at whoever reads that
                                                // state.
                                                if (key < 0) throw AppException("negative key");
                                                co_return co_await slowValue(key);
                                              },
                                              Lifetime::autoDispose};

TEST_F(ProviderContainerTest, FutureProviderGoesFromLoadingToDataOrErrorAndARebuildSupersedes) {
  ProviderContainer container;
  std::vector<QString> heard;
  auto subscription = container.listen(slowProvider, [&](const AsyncValue<int>*, const AsyncValue<int>& next) {
    heard.push_back(next.when([](int v) { return QString::number(v); },
                              [](const std::exception_ptr& e) { return "error " + errorText(e); },
                              [] { return QString("loading"); }));
  });
  EXPECT_TRUE(container.read(slowProvider).isLoading());

  // A rebuild while the first task runs: only the second outcome arrives.
  container.read(loadKeyProvider.notifier).setState(5);
  loadGate(5)->resolve(true);
  EXPECT_EQ(QCoro::waitFor(awaitFuture(container, slowProvider)), 5);
  // The listener asked for no immediate call, so the first loading state, for key 30, is not in
  // the list. The "loading" here comes from the rebuild for key 5.
  EXPECT_EQ(heard, (std::vector<QString>{"loading", "5"}));
  loadGate(30)->resolve(true);  // the superseded task ends unheard
  // Gives the superseded task the turn in which it could deliver its 30; without it, the size
  // check would pass too early to prove anything.
  nextTurn();
  EXPECT_EQ(heard.size(), 2u);

  container.read(loadKeyProvider.notifier).setState(-1);
  // The negative key throws before the load suspends, so the error is there without a turn of the
  // event loop.
  EXPECT_TRUE(container.read(slowProvider).hasError());
  EXPECT_EQ(heard.back(), "error negative key");
  EXPECT_EQ(QCoro::waitFor(failureOf(container, slowProvider)), "negative key");

  ProviderContainer overridden({slowProvider.overrideWithValue(3)});
  // A future overridden with a value has its data at the first read, with no loading state before
  // it.
  EXPECT_EQ(overridden.read(slowProvider).value(), 3);
}

// Not part of `counts`, so the fixture does not reset it; the test that uses it does.
int monthLoads = 0;
inline const ProviderFamily<FutureProvider<QString>, QDate> monthlyTotalProvider{
    "monthlyTotalProvider", [](Ref&, QDate month) -> QCoro::Task<QString> {
      ++monthLoads;
      co_await QCoro::sleepFor(0ms);        // answers on a later turn, as a real load does
      co_return month.toString("yyyy-MM");  // the key is the coroutine's own copy
    }};
inline const ProviderFamily<StateProvider<int>, int> pageCounterProvider{"pageCounterProvider",
                                                                         [](Ref&, int page) { return page * 10; }};

TEST_F(ProviderContainerTest, FamilyMembersOfEveryKindAreKeyedAndInvalidatedOneByOne) {
  ProviderContainer container;
  monthLoads = 0;
  const QDate march(2026, 3, 1);
  auto keep =
      container.listen(monthlyTotalProvider(march), [](const AsyncValue<QString>*, const AsyncValue<QString>&) {});
  EXPECT_EQ(QCoro::waitFor(awaitFuture(container, monthlyTotalProvider(march))), "2026-03");
  EXPECT_EQ(QCoro::waitFor(awaitFuture(container, monthlyTotalProvider(march))), "2026-03");
  // The second await was answered from the value already loaded; only invalidating this member
  // makes it load again.
  EXPECT_EQ(monthLoads, 1);
  container.invalidate(monthlyTotalProvider(march));
  EXPECT_EQ(QCoro::waitFor(awaitFuture(container, monthlyTotalProvider(march))), "2026-03");
  EXPECT_EQ(monthLoads, 2);

  container.read(pageCounterProvider(2).notifier).setState(21);
  EXPECT_EQ(container.read(pageCounterProvider(2)), 21);
  // Page 3 starts from its own builder, 3 * 10 = 30, untouched by the 21 set on page 2.
  EXPECT_EQ(container.read(pageCounterProvider(3)), 30);
}

TEST_F(ProviderContainerTest, AnAwaitedFutureIsNotDisposedWhileItLoads) {
  ProviderContainer container;
  container.read(loadKeyProvider.notifier).setState(20);
  // Nobody listens to this autoDispose value, so the await alone has to keep it. Waiting below
  // turns the event loop, and a value held by nothing would be disposed in that time, before its
  // load had ended.
  auto loaded = awaitFuture(container, slowProvider);
  loadGate(20)->resolve(true);
  EXPECT_EQ(QCoro::waitFor(loaded), 20);
  nextTurn();
  // The await holds the value only until it has its answer; after that, it goes like any unwatched
  // value.
  EXPECT_FALSE(container.exists(slowProvider));
}

TEST_F(ProviderContainerTest, AFailingRebuildOrListenerIsLoggedAndTheChangeStillCompletes) {
  test::LogCapture logs;
  static const Provider<int> fragileProvider{"fragileProvider", [](Ref& ref) {
                                               const int value = ref.watch(counterProvider);
                                               if (value == 13) throw AppException("unlucky");
                                               return value;
                                             }};
  ProviderContainer container;
  auto subscription = container.listen(fragileProvider, [](const int*, const int&) {});
  container.read(counterProvider.notifier).setState(13);
  EXPECT_TRUE(logs.contains("[Provider] fragileProvider could not be rebuilt: unlucky"));
  EXPECT_EQ(container.read(counterProvider), 13);
  // The failed build is not hidden by the last good value: reading rethrows the builder's
  // exception.
  EXPECT_THROW(container.read(fragileProvider), AppException);
  container.read(counterProvider.notifier).setState(14);
  // The failure is not permanent: once the counter leaves 13, the provider builds normally again.
  EXPECT_EQ(container.read(fragileProvider), 14);

  int heard = 0;
  // Added before the counting listener, so that the failure of one is shown not to keep the change
  // from the other.
  auto throwing =
      container.listen(counterProvider, [](const int*, const int&) { throw AppException("listener broke"); });
  auto counting = container.listen(counterProvider, [&](const int*, const int&) { ++heard; });
  container.read(counterProvider.notifier).setState(15);
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(logs.contains("[Provider] A listener of counterProvider failed: listener broke"));
}

}  // namespace
}  // namespace brumelo
