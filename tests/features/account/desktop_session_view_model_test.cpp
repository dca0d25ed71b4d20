/*
 * Runs the PC session view model against a fake account repository, a clock set by hand and a poll
 * of one millisecond. What the start-up check should find goes into auth_, preferences_ and now_
 * before make(), because the model begins that check by itself. The tests then start calls with
 * runGuarded and turn the event loop with until() up to the expected state. Gates hold back single
 * answers, so that a cancel, a log-out or a second request can come between a question and its
 * answer. The outcome is read from the model's state, the stored keys, pushes_ and firstPulls_.
 */
#include "features/account/presentation/desktop_session_view_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <coroutine>
#include <utility>
#include <vector>

#include "core/backend/backend_fixture.h"
#include "core/preference_store.h"
#include "core/time_text.h"
#include "features/account/data/auth_repository.h"
#include "features/account/presentation/account_view_model.h"
#include "features/sync/data/sync_push_service.h"

namespace brumelo {
namespace {

// Holds the calls that await it until opened.
class Gate {
 public:
  // The awaiter for co_await. At an open gate it does not suspend, so the call runs straight on;
  // at a closed one its handle joins the waiting list.
  struct Passage {
    // Not owned: the gate must live until the last waiting call has been resumed.
    Gate* gate;
    bool await_ready() const noexcept { return gate->open_; }
    void await_suspend(std::coroutine_handle<> call) { gate->waiting_.push_back(call); }
    void await_resume() const noexcept {}
  };
  Passage pass() { return {this}; }
  // Resumes the waiting calls in order of arrival, inside open() itself, so their effects may
  // already be visible when it returns. The flag is set first, so a resumed call that comes back
  // passes. The list is emptied beforehand, so opening again resumes no finished call. A gate
  // never closes again.
  void open() {
    open_ = true;
    for (auto call : std::exchange(waiting_, {})) call.resume();
  }

 private:
  bool open_ = false;
  std::vector<std::coroutine_handle<>> waiting_;
};

// Answers for the account service from plain fields. Counters and lists are updated before a call
// waits at its gate, so a test can see that the call was made. Answers are read after the gate, so
// they may still be changed while it is shut.
class FakeAuth : public AuthRepository {
 public:
  FakeAuth() : AuthRepository(Dependencies{}) {}

  // Each attempt gets a gate of its own, so signIns[0] and signIns[1] can be answered in either
  // order. The coroutine keeps its own reference to the gate while it waits.
  QCoro::Task<SignInOutcome> signIn(AuthProvider) override {
    auto gate = std::make_shared<Gate>();
    signIns.push_back(gate);
    co_await gate->pass();
    co_return signInAnswer;
  }
  // Only counts. The attempt's gate stays shut and can still be opened later, which is how a
  // cancelled sign-in gets to answer late.
  void cancelSignIn() override { ++cancels; }
  QCoro::Task<bool> createDesktopLogin(QString, QString) override {
    if (loginGate) co_await loginGate->pass();
    co_return true;
  }
  QCoro::Task<std::optional<QDateTime>> renewDesktopLogin(QString) override {
    ++renewals;
    if (renewGate) co_await renewGate->pass();
    co_return renewAnswer;
  }
  QCoro::Task<Result<PairingCodeEntity>> createPairingCode(QString) override {
    // The number is taken before the wait, so two requests held at the same gate already own codes
    // "1" and "2".
    const QString code = QString::number(++codes);
    if (codeGate) co_await codeGate->pass();
    co_return Result<PairingCodeEntity>::success(PairingCodeEntity{code, QDateTime()});
  }
  QCoro::Task<std::optional<QJsonObject>> checkPairingCodeStatus(QString code) override {
    checkedCodes << code;
    // The current request is already in the list, so with statusAt at 99 the first 98 answers are
    // "pending" and the 99th is `status`. Without statusAt the answer stays "pending".
    co_return QJsonObject{{"status", statusAt && checkedCodes.size() >= *statusAt ? status : "pending"}};
  }
  QCoro::Task<std::shared_ptr<const DesktopSessionEntity>> activateDesktopSession(QString) override {
    co_return session;
  }
  QCoro::Task<std::shared_ptr<const DesktopSessionEntity>> getDesktopSession(QString) override {
    ++sessionReads;
    if (sessionGate) co_await sessionGate->pass();
    co_return session;
  }
  QCoro::Task<> deactivateDesktopSession(QString) override { co_return; }
  // The user is forgotten even when the sign-out fails, but listeners hear of it only on success,
  // and before the caller gets its result.
  QCoro::Task<Result<Unit>> signOut() override {
    user.reset();
    if (!signOutGoesThrough) co_return Result<Unit>::failure("offline");
    for (const auto& listener : listeners) listener(AuthState{AuthChangeEvent::SignedOut, std::nullopt});
    co_return Result<Unit>::success(Unit{});
  }
  std::optional<AuthUser> currentUser() const override { return user; }
  // The context object is not used; listeners are kept in order of registration and called from
  // signOut.
  void onAuthStateChange(const QObject*, std::function<void(const AuthState&)> listener) const override {
    listeners.push_back(std::move(listener));
  }

  std::vector<std::shared_ptr<Gate>> signIns;
  SignInOutcome signInAnswer{true, SignInFailure::none};
  int cancels = 0;
  // While set, the answers of these calls wait for their gate.
  std::shared_ptr<Gate> loginGate;
  std::shared_ptr<Gate> renewGate;
  std::shared_ptr<Gate> sessionGate;
  int renewals = 0;
  // Empty stands for a renewal that was asked for but gave no new date.
  std::optional<QDateTime> renewAnswer;
  int codes = 0;
  std::shared_ptr<Gate> codeGate;
  QStringList checkedCodes;
  std::optional<qsizetype> statusAt;  // the request from which `status` is answered
  QString status = "approved";
  std::shared_ptr<const DesktopSessionEntity> session;
  int sessionReads = 0;
  std::optional<AuthUser> user = AuthUser{"user-1", "kim@example.com", {}, {}, {}};
  // Off by default, so a log-out in these tests meets a failed sign-out unless the test says
  // otherwise.
  bool signOutGoesThrough = false;
  mutable std::vector<std::function<void(const AuthState&)>> listeners;
};

class DesktopSessionViewModelTest : public ::testing::Test {
 protected:
  // The repository, the store and the longest wait are taken over when the model is made, so
  // replacing them later does not reach it. The clock and the extension answer are read through
  // `this` at each call and may change while the model runs.
  std::shared_ptr<DesktopSessionViewModel> make() {
    DesktopSessionDependencies d;
    d.auth = auth_;
    d.preferences = preferences_;
    d.deviceId = [] { return QString("device-1"); };
    d.setSessionActive = [this](bool active) { pushes_ << active; };
    d.startDesktopSync = [this] { ++firstPulls_; };
    d.extendSession = [this]() -> QCoro::Task<std::optional<QJsonObject>> { co_return extendAnswer_; };
    d.sessionEvents = &events_;
    d.clock = [this] { return now_; };
    // At this pace a full poll of 99 requests ends within a test run.
    d.timing.pollInterval = std::chrono::milliseconds(1);
    d.timing.longestWait = longestWait_;
    return std::make_shared<DesktopSessionViewModel>(std::move(d));
  }
  std::shared_ptr<const DesktopSessionEntity> session(const QDateTime& createdAt, const QDateTime& expiresAt) {
    auto s = std::make_shared<DesktopSessionEntity>();
    s->id = "1";
    s->createdAt = createdAt;
    s->expiresAt = expiresAt;
    return s;
  }
  // Turns the event loop until `done` holds (a minute at most: only a safety net).
  static bool until(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, so a condition met on the very last turn still counts. If it holds from the
    // start, the event loop is not turned at all.
    return done();
  }
  template <class S>
  static bool is(const DesktopSessionViewModel& model) {
    return std::holds_alternative<S>(model.state());
  }
  // Another account signs in; it has no PC session yet.
  void signInAnotherAccount(DesktopSessionViewModel& model) {
    auth_->session = nullptr;
    auth_->user = AuthUser{"user-2", "lee@example.com", {}, {}, {}};
    runGuarded(model.signInWithGoogle());
    // The call above has already run up to its gate, so the last entry is its own. Opening it lets
    // the sign-in go on.
    auth_->signIns.back()->open();
  }
  // Without a renewal date the stored one is left as it was; it is not cleared.
  void storeLogin(const QDateTime& expiresAt, const QString& renewed = {}) {
    preferences_->setString(DesktopSessionViewModel::kLoginExpiresAtKey, formatTimeText(expiresAt));
    if (!renewed.isEmpty()) preferences_->setString(DesktopSessionViewModel::kLastRenewedDateKey, renewed);
  }

  // Declared before the store, which takes its path from it. The directory therefore exists first
  // and is removed last.
  QTemporaryDir dir_;
  std::shared_ptr<PreferenceStore> preferences_ = std::make_shared<PreferenceStore>(dir_.filePath("prefs.json"));
  std::shared_ptr<FakeAuth> auth_ = std::make_shared<FakeAuth>();
  SessionEventStream events_;
  // Local time, since no time zone is given. Its date is the "2025-03-04" that the tests store as
  // renewed today.
  QDateTime now_ = QDateTime(QDate(2025, 3, 4), QTime(9, 0));
  // 24 days are 2,073,600,000 ms, which still fits a timer interval held in a 32-bit int (at most
  // 2,147,483,647).
  std::chrono::milliseconds longestWait_ = std::chrono::hours(24 * 24);
  // Every switch of the push in order, so a test can check the last one or the whole sequence.
  QList<bool> pushes_;
  int firstPulls_ = 0;
  std::optional<QJsonObject> extendAnswer_;
};

TEST_F(DesktopSessionViewModelTest, StartUp) {
  using namespace desktop_session;
  struct Case {
    const char* name;
    std::optional<QDateTime> storedExpiry;
    QString renewedDate;
    std::optional<QDateTime> renewAnswer;
    bool session;
    bool active;
    int renewals;
  };
  const QDateTime now = QDateTime(QDate(2025, 3, 4), QTime(9, 0));
  // The login's limit is tested on both sides: one second past is over, while an expiry equal to
  // now still counts. A renewal is asked for only when the last one was not today, and the session
  // opens even if it brings nothing.
  const Case cases[] = {
      {"no stored login", std::nullopt, {}, std::nullopt, true, false, 0},
      {"login passed", now.addSecs(-1), {}, std::nullopt, true, false, 0},
      {"login ends now, renewed today", now, "2025-03-04", std::nullopt, true, true, 0},
      {"renewed yesterday: renewal stored", now.addDays(3), "2025-03-03", now.addDays(30).toUTC(), true, true, 1},
      {"renewal answers none", now.addDays(3), "2025-03-03", std::nullopt, true, true, 1},
      {"no session row", now.addDays(3), "2025-03-04", std::nullopt, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store and the fake serve all the cases, so keys and counters left by the previous one
    // are cleared before the next model starts.
    for (const char* key : {DesktopSessionViewModel::kLoginExpiresAtKey, DesktopSessionViewModel::kLastRenewedDateKey})
      preferences_->remove(key);
    if (c.storedExpiry) storeLogin(*c.storedExpiry, c.renewedDate);
    auth_->renewals = 0;
    auth_->renewAnswer = c.renewAnswer;
    auth_->session = c.session ? session(now.addSecs(-60), now.addSecs(3600)) : nullptr;
    pushes_.clear();
    const auto model = make();
    ASSERT_TRUE(until([&] { return !is<Loading>(*model); }));
    EXPECT_EQ(is<Active>(*model), c.active);
    EXPECT_EQ(auth_->renewals, c.renewals);
    // The check reports its result exactly once, on or off, with no switching in between.
    EXPECT_EQ(pushes_, QList<bool>{c.active});
    if (!c.storedExpiry || *c.storedExpiry < now) {
      EXPECT_TRUE(is<NeedsLogin>(*model));
    }
    // An expired login is also removed from the store, not just ignored.
    if (c.storedExpiry && *c.storedExpiry < now) {
      EXPECT_FALSE(preferences_->getString(DesktopSessionViewModel::kLoginExpiresAtKey));
    }
    // The new expiry is stored as UTC text together with today's date. When the renewal brought
    // nothing, the old date stays, so the day does not count as renewed.
    if (c.renewAnswer) {
      EXPECT_EQ(preferences_->getString(DesktopSessionViewModel::kLoginExpiresAtKey), utcTimeText(*c.renewAnswer));
      EXPECT_EQ(preferences_->getString(DesktopSessionViewModel::kLastRenewedDateKey), "2025-03-04");
    } else if (c.renewals == 1) {
      EXPECT_EQ(preferences_->getString(DesktopSessionViewModel::kLastRenewedDateKey), c.renewedDate);
    }
  }
}

TEST_F(DesktopSessionViewModelTest, ApprovalPollGivesUpAfter99Requests) {
  const auto model = make();
  ASSERT_TRUE(until([&] { return std::holds_alternative<desktop_session::NeedsLogin>(model->state()); }));
  auth_->status = "pending";
  runGuarded(model->generateActivationCode());
  // No code gate is set, so the code is there at once and the state can be checked without turning
  // the event loop.
  ASSERT_TRUE(is<desktop_session::WaitingForApproval>(*model));
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsActivation>(*model); }));
  // The limit is in requests, not in time: after 99 pending answers the model goes back to
  // NeedsActivation.
  EXPECT_EQ(auth_->checkedCodes.size(), 99);
}

TEST_F(DesktopSessionViewModelTest, ApprovalAtThe99thRequestWaitsForAFreshRowOnly) {
  const auto model = make();
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsLogin>(*model); }));
  // Approval comes with the last request the poll may make, and still has to count.
  auth_->statusAt = 99;
  // A row older than the approval moment is never taken: the wait runs out.
  auth_->session = session(now_.addSecs(-1), now_.addSecs(3600));
  runGuarded(model->generateActivationCode());
  ASSERT_TRUE(until([&] { return is<desktop_session::WaitingForActivation>(*model); }));
  EXPECT_EQ(auth_->checkedCodes.size(), 99);
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsActivation>(*model); }));
  // The wait for the session row has its own limit of 99 reads. Nothing was stored at start-up, so
  // the check there has read no row that would add to this count.
  EXPECT_EQ(auth_->sessionReads, 99);

  // The fake compares statusAt with the length of this list, so it must be empty for the first new
  // request to be the approved one.
  auth_->checkedCodes.clear();
  auth_->statusAt = 1;
  // Created exactly at the moment of approval, the row counts as fresh; one second earlier, as
  // above, it did not.
  auth_->session = session(now_, now_.addSecs(3600));
  runGuarded(model->generateActivationCode());
  ASSERT_TRUE(until([&] { return is<desktop_session::Active>(*model); }));
  EXPECT_EQ(pushes_.last(), true);
  // Becoming active through a pairing starts the first sync, once.
  EXPECT_EQ(firstPulls_, 1);
}

// The poll's ticks keep their pace, but one whose last request waits for its answer asks nothing:
// however slow an answer, no second request is ever in flight beside it.
TEST_F(DesktopSessionViewModelTest, APollAsksAgainOnlyOnceItsRequestIsAnswered) {
  const auto model = make();
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsLogin>(*model); }));
  auth_->statusAt = 1;
  auth_->session = session(now_, now_.addSecs(3600));
  // Holds the read of the session row, so the second poll has a request open while its ticks go
  // on.
  auth_->sessionGate = std::make_shared<Gate>();
  runGuarded(model->generateActivationCode());
  ASSERT_TRUE(until([&] { return auth_->sessionReads == 1; }));
  // Twenty poll intervals pass while the read waits for its answer (fewer than the poll's end).
  QElapsedTimer held;
  held.start();
  while (held.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(auth_->sessionReads, 1);
  EXPECT_EQ(auth_->checkedCodes.size(), 1);
  auth_->sessionGate->open();
  ASSERT_TRUE(until([&] { return is<desktop_session::Active>(*model); }));
  // The answer of the held read is enough to become active; no further read is made for it.
  EXPECT_EQ(auth_->sessionReads, 1);
}

TEST_F(DesktopSessionViewModelTest, TwoQuickConnectPressesPollTheShownCodeOnly) {
  const auto model = make();
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsLogin>(*model); }));
  // Both presses wait here with their codes already numbered. On opening, "1" is answered first,
  // although the second press has replaced it by then.
  auth_->codeGate = std::make_shared<Gate>();
  auth_->status = "pending";
  runGuarded(model->generateActivationCode());
  runGuarded(model->generateActivationCode());
  auth_->codeGate->open();
  // Points into the model's own state, so it is used before the event loop turns and the state can
  // change.
  const auto* waiting = std::get_if<desktop_session::WaitingForApproval>(&model->state());
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->pairingCode, "2");
  // Five requests are enough to show a poll for the first code running beside the second.
  ASSERT_TRUE(until([&] { return auth_->checkedCodes.size() >= 5; }));
  EXPECT_EQ(auth_->checkedCodes.filter("1").size(), 0);
  // Ends the poll, which would otherwise go on while the test's objects are taken down.
  model->cancelActivation();
}

TEST_F(DesktopSessionViewModelTest, ACancelledSignInsAnswerAppliesNothing) {
  const auto model = make();
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsLogin>(*model); }));
  auth_->session = session(now_, now_.addSecs(3600));
  runGuarded(model->signInWithGoogle());
  EXPECT_TRUE(model->isOAuthInProgress());
  model->cancelOAuth();
  EXPECT_EQ(auth_->cancels, 1);  // the window closes
  // The second attempt starts before the first has answered, so the model has to tell their
  // answers apart.
  runGuarded(model->signInWithGoogle());
  auth_->signIns[0]->open();  // the cancelled attempt finishes in its still-open window
  // The first attempt's answer has run within open(). Loading and the progress flag still belong
  // to the second attempt, so a late success must neither finish nor reset it.
  EXPECT_TRUE(is<desktop_session::Loading>(*model));
  EXPECT_TRUE(model->isOAuthInProgress());
  auth_->signIns[1]->open();
  ASSERT_TRUE(until([&] { return is<desktop_session::Active>(*model); }));
  EXPECT_FALSE(model->isOAuthInProgress());
  EXPECT_EQ(preferences_->getString(DesktopSessionViewModel::kLoggedInUserKey), "user-1");
}

// Each answer is held back until the user has logged out or cancelled; then it applies nothing.
TEST_F(DesktopSessionViewModelTest, AnswersArrivingAfterALogOutOrACancelApplyNothing) {
  using namespace desktop_session;
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Gate>()> hold;  // prepares the world, answers the gate to hold
    std::function<bool()> held;                   // the held call has been made
    bool cancel;                                  // false: log out
  };
  // The first two cases hold the start-up check at different steps and log out. The third holds a
  // sign-in that has already succeeded and cancels it before its completion is through.
  const Case cases[] = {
      {"the start-up check's session read",
       [this] {
         storeLogin(now_.addDays(3), "2025-03-04");
         return auth_->sessionGate = std::make_shared<Gate>();
       },
       [this] { return auth_->sessionReads == 1; }, false},
      {"the start-up check's renewal",
       [this] {
         storeLogin(now_.addDays(3), "2025-03-03");
         auth_->renewAnswer = now_.addDays(30).toUTC();
         return auth_->renewGate = std::make_shared<Gate>();
       },
       [this] { return auth_->renewals == 1; }, false},
      {"a sign-in's completion", [this] { return auth_->loginGate = std::make_shared<Gate>(); },
       [this] { return !auth_->signIns.empty(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    preferences_->clear();
    // A new fake for each case, with its counters at zero and no gates. It must be in place before
    // hold() sets the gate and before make() takes it over.
    auth_ = std::make_shared<FakeAuth>();
    auth_->session = session(now_, now_.addSecs(3600));
    pushes_.clear();
    const std::shared_ptr<Gate> gate = c.hold();
    const auto model = make();
    if (c.cancel) {
      ASSERT_TRUE(until([&] { return is<NeedsLogin>(*model); }));
      runGuarded(model->signInWithGoogle());
      auth_->signIns[0]->open();  // the sign-in succeeds; its completion waits at the gate
    }
    // Without this wait the log-out or cancel could come before the request, and no late answer
    // would be left to test.
    ASSERT_TRUE(until(c.held));
    if (c.cancel) {
      model->cancelOAuth();
    } else {
      runGuarded(model->logout());
    }
    // NeedsLogin must be reached while the gate is still shut: leaving does not wait for the held
    // answer.
    ASSERT_TRUE(until([&] { return is<NeedsLogin>(*model); }));
    gate->open();
    // Opening may leave further steps in the event queue, so several turns pass before the result
    // is judged.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(is<NeedsLogin>(*model)) << toString(model->state()).toStdString();
    // Switching the push off is allowed here, even more than once; switching it on is not.
    EXPECT_FALSE(pushes_.contains(true));
    EXPECT_EQ(firstPulls_, 0);
    for (const char* key : {DesktopSessionViewModel::kLoginExpiresAtKey, DesktopSessionViewModel::kLastRenewedDateKey,
                            DesktopSessionViewModel::kLoggedInUserKey}) {
      // In the renewal case the answer carries a new expiry, which must not bring back the login
      // that the log-out removed.
      EXPECT_FALSE(preferences_->containsKey(key)) << key;
    }
  }
}

TEST_F(DesktopSessionViewModelTest, AFailedSignInSaysWhyAndAClosedWindowSaysNothing) {
  const std::pair<SignInFailure, SignInFailure> cases[] = {
      {SignInFailure::closed, SignInFailure::none},
      {SignInFailure::unreachable, SignInFailure::unreachable},
      {SignInFailure::refusedByProvider, SignInFailure::refusedByProvider},
      {SignInFailure::refusedByServer, SignInFailure::refusedByServer},
      {SignInFailure::failed, SignInFailure::failed},
  };
  // One model goes through all the failures in a row, so each must leave it ready for the next
  // attempt.
  const auto model = make();
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsLogin>(*model); }));
  for (const auto& [answered, told] : cases) {
    // Set before the gate opens, since the fake reads the answer only then.
    auth_->signInAnswer = SignInOutcome{false, answered};
    runGuarded(model->signInWithGoogle());
    auth_->signIns.back()->open();
    // Compares the whole state including the reason, so a reason left over from the previous case
    // would show.
    EXPECT_EQ(model->state(), DesktopSessionUiState(desktop_session::NeedsLogin{told})) << int(answered);
    EXPECT_FALSE(model->isOAuthInProgress());
  }
}

TEST_F(DesktopSessionViewModelTest, PushIsOffAndLateEventsApplyNothingOutsideActive) {
  storeLogin(now_.addDays(3), "2025-03-04");
  auth_->session = session(now_, now_.addSecs(3600));
  const auto model = make();
  ASSERT_TRUE(until([&] { return is<desktop_session::Active>(*model); }));
  runGuarded(model->logout());
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsLogin>(*model); }));  // although the sign-out failed
  EXPECT_EQ(pushes_.last(), false);

  // A late event neither shows the app nor ends anything, but it is remembered.
  events_.add(SessionExtended{now_, now_.addSecs(7200)});
  // The extension and the expiry both arrive while nobody is logged in; the state must not move
  // for either.
  events_.add(SessionExpired{now_});
  EXPECT_TRUE(is<desktop_session::NeedsLogin>(*model));
  // In an active session this answer would be about its end. Here the call only returns false and
  // the state stays NeedsLogin.
  extendAnswer_ = QJsonObject{{"status", "session_expired"}};
  EXPECT_FALSE(test::await(model->extendSession()));
  EXPECT_TRUE(is<desktop_session::NeedsLogin>(*model));

  // A sign-in that finds no session keeps the push off.
  signInAnotherAccount(*model);
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsActivation>(*model); }));
  EXPECT_EQ(pushes_.last(), false);
}

TEST_F(DesktopSessionViewModelTest, ExtensionAndAFarExpiryWaitedForInSteps) {
  storeLogin(now_.addDays(3), "2025-03-04");
  // Must be set before make(), which copies it into the model's timing.
  longestWait_ = std::chrono::milliseconds(5);
  auth_->session = session(now_, now_.addSecs(60));
  const auto model = make();
  ASSERT_TRUE(until([&] { return is<desktop_session::Active>(*model); }));
  extendAnswer_ = QJsonObject{{"status", "active"}};  // no expiry: nothing changes
  EXPECT_FALSE(test::await(model->extendSession()));
  // From 4 March to 10 April are 37 days, more than the default longest wait of 24 days, so such
  // an expiry has to be waited for in several steps.
  extendAnswer_ = QJsonObject{{"status", "active"}, {"expires_at", "2025-04-10T00:00:00Z"}};
  const auto before = std::get<desktop_session::Active>(model->state()).session;
  EXPECT_TRUE(test::await(model->extendSession()));
  const auto after = std::get<desktop_session::Active>(model->state()).session;
  // The extension puts a new entity into the state and does not change the old one, so whoever
  // still holds that keeps the earlier expiry.
  EXPECT_NE(after, before);
  EXPECT_EQ(after->expiresAt, QDateTime(QDate(2025, 4, 10), QTime(0, 0), Qt::UTC));
  // The timer wakes in 5 ms steps and finds the session still running...
  QElapsedTimer waited;
  waited.start();
  until([&] { return waited.elapsed() > 50; });
  EXPECT_TRUE(is<desktop_session::Active>(*model));
  // ...until the clock passes the expiry.
  now_ = QDateTime(QDate(2025, 4, 10), QTime(0, 0, 1), Qt::UTC);
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsActivation>(*model); }));
  EXPECT_EQ(pushes_.last(), false);

  // An expiry already past when going active ends at once.
  auth_->session = session(now_.addSecs(-10), now_.addSecs(-1));
  // now_ is in UTC at this point, while the renewal date is a local day. Converting it first keeps
  // the date at today, so no renewal is asked for.
  storeLogin(now_.addDays(3), now_.toLocalTime().date().toString(Qt::ISODate));
  pushes_.clear();
  const auto late = make();
  ASSERT_TRUE(until([&] { return !is<desktop_session::Loading>(*late); }));
  EXPECT_TRUE(is<desktop_session::NeedsActivation>(*late));
  // The push is never switched on for a session that has already run out, not even for a moment.
  EXPECT_EQ(pushes_, QList<bool>{false});
}

// Unlinking the account on the account screen signs it out: the PC session ends with it as a log
// out ends it, so that nothing written afterwards is marked for this account or sent before the
// next account has paired.
TEST_F(DesktopSessionViewModelTest, UnlinkingTheAccountEndsTheSessionAsALogOutDoes) {
  storeLogin(now_.addDays(3), "2025-03-04");
  auth_->session = session(now_, now_.addSecs(3600));
  // Listeners are told only when the sign-out succeeds, and here they are the only way the session
  // model learns of it.
  auth_->signOutGoesThrough = true;
  const auto model = make();
  ASSERT_TRUE(until([&] { return is<desktop_session::Active>(*model); }));
  ASSERT_EQ(pushes_.last(), true);

  // The account model shares nothing with the session model but the repository; neither holds the
  // other.
  auto account = std::make_shared<AccountViewModel>(AccountDependencies{auth_, [] { return QString("device-1"); }});
  EXPECT_TRUE(test::await(account->signOut()));
  EXPECT_TRUE(std::holds_alternative<account_state::NotLinked>(account->state()));
  EXPECT_TRUE(is<desktop_session::NeedsLogin>(*model));
  EXPECT_EQ(pushes_.last(), false);
  // The stored login must go as well, or the next start would take the unlinked account for logged
  // in.
  EXPECT_FALSE(preferences_->getString(DesktopSessionViewModel::kLoginExpiresAtKey).has_value());

  // The next account's sign-in waits for its own pairing before anything is sent.
  signInAnotherAccount(*model);
  // The new account has no session row, so it stops at NeedsActivation and the push stays off
  // until it has paired.
  ASSERT_TRUE(until([&] { return is<desktop_session::NeedsActivation>(*model); }));
  EXPECT_EQ(pushes_.last(), false);
}

}  // namespace
}  // namespace brumelo
