/*
 * Drives the PC session from stored login to active session and back, publishing each step as a
 * state. A stored or fresh login leads to a session lookup or activation; without a session, a
 * pairing code is polled until approved, then the session itself is polled for. Leaving the active
 * state goes through one helper that stops the expiry timer and tells sync first. Two counters,
 * generation_ for the login and pollGeneration_ for pairing, are raised to make answers still
 * under way stale, so each coroutine compares its copy after a wait before it touches the state.
 */
#include "features/account/presentation/desktop_session_view_model.h"

#include <QScopeGuard>
#include <QTimer>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/overloaded.h"
#include "core/backend/backend_client.h"
#include "core/preference_store.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/time_text.h"
#include "features/account/data/auth_repository.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "features/sync/presentation/sync_view_model.h"
#include "services/device_id_service.h"

namespace brumelo {
namespace {

void warn(const QString& what, std::exception_ptr error) { logWarning(lcAuth(), what + errorText(error)); }

bool isActive(const DesktopSessionUiState& state) { return std::holds_alternative<desktop_session::Active>(state); }

}  // namespace

// Starts in a given state with no dependencies and no timers. This is why other methods test the
// timers and deps_.auth for null before using them.
DesktopSessionViewModel::DesktopSessionViewModel(DesktopSessionUiState initial)
    : StateHolder<DesktopSessionUiState>(std::move(initial)) {}

DesktopSessionViewModel::DesktopSessionViewModel(DesktopSessionDependencies dependencies)
    : StateHolder<DesktopSessionUiState>(desktop_session::Loading{}), deps_(std::move(dependencies)) {
  pollTimer_ = std::make_unique<QTimer>();
  expiryTimer_ = std::make_unique<QTimer>();
  expiryTimer_->setSingleShot(true);
  // The timer is its own context object, so the connection goes away with it and the lambda cannot
  // run on a destroyed view model.
  QObject::connect(expiryTimer_.get(), &QTimer::timeout, expiryTimer_.get(), [this] {
    // A far expiry is waited for in steps.
    if (deps_.clock() < expiryAt_) {
      startExpiryTimer(expiryAt_);
      return;
    }
    leaveActive(desktop_session::NeedsActivation{});
  });
  if (deps_.auth) {
    deps_.auth->onAuthStateChange(pollTimer_.get(), [this](const AuthState& event) {
      if (event.event == AuthChangeEvent::SignedOut) {
        signedOutElsewhere();
        return;
      }
      // A sign-in event counts only while a browser sign-in is under way. Clearing the flag claims
      // the completion: signIn() then finds it false when its own answer arrives and does not
      // complete the login a second time.
      if (event.event != AuthChangeEvent::SignedIn || !isOAuthInProgress_) return;
      isOAuthInProgress_ = false;
      runGuarded(verifyAndCompleteLogin());
    });
  }
  if (deps_.sessionEvents) {
    sessionEventListener_ = deps_.sessionEvents->listen([this](const SyncPushSessionEvent& event) {
      const QDateTime occurredAt = std::visit([](const auto& e) { return e.occurredAt; }, event);
      // Events may arrive out of order, so one older than the last handled is dropped. After an
      // extension stamped 10:05, an expiry stamped 10:03 is ignored, while one stamped exactly
      // 10:05 still passes.
      if (lastSessionEventAt_ && occurredAt < *lastSessionEventAt_) return;
      lastSessionEventAt_ = occurredAt;
      std::visit(overloaded{[this](const SessionExtended& e) { onSessionExtended(e.expiresAt); },
                            [this](const SessionExpired&) { onSessionExpired(); }},
                 event);
    });
  }
  // Started last, once the timers and listeners exist: a QCoro task runs at once up to its first
  // wait, so this may already change the state inside the constructor.
  runGuarded(checkLoginState());
}

// The listener captures this, so it must be cancelled before the members go. Coroutines still
// waiting notice the end through their alive_ watch.
DesktopSessionViewModel::~DesktopSessionViewModel() {
  if (deps_.sessionEvents) deps_.sessionEvents->cancel(sessionEventListener_);
}

QString DesktopSessionViewModel::today() const { return formatTimeText(deps_.clock().toLocalTime()).left(10); }

// Without the expiry key the next checkLoginState() ends in NeedsLogin, so removing these keys is
// what makes a logout last across restarts.
void DesktopSessionViewModel::clearLoginData() {
  for (const char* key : {kLoginExpiresAtKey, kLastRenewedDateKey, kLoggedInUserKey}) {
    deps_.preferences->remove(QString::fromLatin1(key));
  }
}

// Errors are logged and swallowed, so that a failure in sync cannot keep the caller from its own
// state change.
void DesktopSessionViewModel::setSessionActive(bool active) {
  try {
    if (deps_.setSessionActive) deps_.setSessionActive(active);
  } catch (...) {
    warn(QStringLiteral("[DesktopSession] Set session active failed: "), std::current_exception());
  }
}

// Sync is told before the new state is published, so observers of that state already find sync
// inactive. It is also used between states that were not active, where stopping the timer again
// does no harm.
void DesktopSessionViewModel::leaveActive(DesktopSessionUiState next) {
  if (expiryTimer_) expiryTimer_->stop();
  setSessionActive(false);
  setState(std::move(next));
}

// Needs a non-null session. The expiry is copied out first because the pointer is moved into the
// state. Active is set before the timer starts, since startExpiryTimer() may leave it again at
// once for a past expiry; in the other order Active would overwrite that result.
void DesktopSessionViewModel::goActive(std::shared_ptr<const DesktopSessionEntity> session) {
  const QDateTime expiresAt = session->expiresAt;
  setState(desktop_session::Active{std::move(session)});
  startExpiryTimer(expiresAt);
  if (!isActive(state())) return;  // already expired
  setSessionActive(true);
  try {
    if (deps_.startDesktopSync) deps_.startDesktopSync();
  } catch (...) {
    warn(QStringLiteral("[DesktopSession] Trigger first pull failed: "), std::current_exception());
  }
}

// Applies a passed expiry right away instead of waiting for the timer to fire. It does nothing
// unless the session is active and its timer is running.
void DesktopSessionViewModel::lookAtExpiry() {
  if (!expiryTimer_ || !expiryTimer_->isActive() || !isActive(state())) return;
  if (deps_.clock() < expiryAt_) return;
  leaveActive(desktop_session::NeedsActivation{});
}

// Replaces any earlier wait. An expiry already past leaves the active state before this returns,
// so callers must look at the state afterwards. A remaining time of exactly 0 still goes through
// the timer, which fires on the next pass of the event loop.
void DesktopSessionViewModel::startExpiryTimer(const QDateTime& expiresAt) {
  expiryTimer_->stop();
  expiryAt_ = expiresAt;
  const qint64 remaining = deps_.clock().msecsTo(expiresAt);
  if (remaining < 0) {
    leaveActive(desktop_session::NeedsActivation{});
    return;
  }
  // QTimer counts milliseconds in an int, which holds about 24 days, so each wait is capped. With
  // a cap of 10 days and an expiry 25 days away, the timer runs 10, 10 and then 5 days, and the
  // timeout handler restarts it in between.
  expiryTimer_->start(std::min<qint64>(remaining, deps_.timing.longestWait.count()));
}

// Decides the first state from the stored login: none or a passed one gives NeedsLogin, unreadable
// text gives Error, and a valid one goes on to the session lookup. A login that expires exactly
// now still counts as valid.
QCoro::Task<> DesktopSessionViewModel::checkLoginState() {
  // After every wait, expired(alive) must be tested before superseded(): the view model may be
  // gone by then, and the second test needs its members.
  const auto alive = alive_.watch();
  const quint64 generation = generation_;
  try {
    const auto stored = deps_.preferences->getString(QString::fromLatin1(kLoginExpiresAtKey));
    if (!stored) {
      leaveActive(desktop_session::NeedsLogin{});
      co_return;
    }
    const auto expiresAt = parseTimeText(*stored);
    if (!expiresAt) throw AppException(QStringLiteral("Invalid date format: ") + *stored);
    if (deps_.clock() > *expiresAt) {
      clearLoginData();
      leaveActive(desktop_session::NeedsLogin{});
      co_return;
    }
    try {
      // Renewal is only an attempt. If it throws, the stored login is still within its time, so
      // the session check goes ahead.
      co_await tryRenewLogin(generation);
    } catch (...) {
      warn(QStringLiteral("[DesktopSession] Login renewal failed (non-fatal): "), std::current_exception());
    }
    if (expired(alive) || superseded(generation)) co_return;
    co_await checkSessionState();
  } catch (...) {
    if (expired(alive) || superseded(generation)) co_return;
    const std::exception_ptr error = std::current_exception();
    warn(QStringLiteral("[DesktopSession] Check login state failed: "), error);
    leaveActive(desktop_session::Error{errorText(error)});
  }
}

// Renews at most once a day. A missing answer or an exception leaves both keys as they were, so
// the next check tries again. The date is taken before the request, so one that runs past midnight
// is recorded under the day it began.
QCoro::Task<> DesktopSessionViewModel::tryRenewLogin(quint64 generation) {
  const QString date = today();
  if (deps_.preferences->getString(QString::fromLatin1(kLastRenewedDateKey)) == date) co_return;
  const auto alive = alive_.watch();
  const std::shared_ptr<AuthRepository> auth = deps_.auth;
  const auto renewed = co_await auth->renewDesktopLogin(deps_.deviceId());
  // After a log out the keys stay removed.
  if (expired(alive) || superseded(generation) || !renewed) co_return;
  deps_.preferences->setString(QString::fromLatin1(kLoginExpiresAtKey), utcTimeText(*renewed));
  deps_.preferences->setString(QString::fromLatin1(kLastRenewedDateKey), date);
}

// A missing session and an expired one are treated alike: the login stays and the PC needs
// activation. Exceptions are left to the caller; checkLoginState() turns them into the Error
// state.
QCoro::Task<> DesktopSessionViewModel::checkSessionState() {
  const auto alive = alive_.watch();
  const quint64 generation = generation_;
  const std::shared_ptr<AuthRepository> auth = deps_.auth;
  const auto session = co_await auth->getDesktopSession(deps_.deviceId());
  if (expired(alive) || superseded(generation)) co_return;
  if (session && !session->isExpired(deps_.clock()))
    goActive(session);
  else
    leaveActive(desktop_session::NeedsActivation{});
}

QCoro::Task<> DesktopSessionViewModel::signInWithGoogle() { return signIn(AuthProvider::google); }
QCoro::Task<> DesktopSessionViewModel::signInWithKakao() { return signIn(AuthProvider::kakao); }

// The login can be completed by the awaited outcome or by the SignedIn event, whichever comes
// first and clears isOAuthInProgress_. Raising generation_ makes an earlier attempt or a running
// login check stale, so its late answer cannot replace the state of this one.
QCoro::Task<> DesktopSessionViewModel::signIn(AuthProvider provider) {
  if (!deps_.auth) co_return;
  const auto alive = alive_.watch();
  const quint64 attempt = ++generation_;
  isOAuthInProgress_ = true;  // before the state change it goes with
  leaveActive(desktop_session::Loading{});
  const std::shared_ptr<AuthRepository> auth = deps_.auth;
  const SignInOutcome outcome = co_await auth->signIn(provider);
  // Cancelled, replaced by a newer attempt, or completed by the authentication event.
  if (expired(alive) || superseded(attempt) || !isOAuthInProgress_) co_return;
  isOAuthInProgress_ = false;
  if (outcome.signedIn) {
    co_await verifyAndCompleteLogin();
    co_return;
  }
  // A window the user closed needs no word; every other failure is told on the gate.
  const SignInFailure failure = outcome.failure == SignInFailure::closed ? SignInFailure::none : outcome.failure;
  leaveActive(desktop_session::NeedsLogin{failure});
}

void DesktopSessionViewModel::cancelOAuth() {
  if (!deps_.auth && !isOAuthInProgress_) return;
  // Raised before cancelSignIn(), so that the outcome the waiting signIn() then receives is
  // already stale and changes nothing.
  ++generation_;
  isOAuthInProgress_ = false;
  if (deps_.auth) deps_.auth->cancelSignIn();
  leaveActive(desktop_session::NeedsLogin{});
}

// Registers the login with the backend first, then stores it locally, then asks for a session. If
// only the last step fails, the stored keys remain, so the next start finds a login and looks for
// a session without a new browser sign-in.
QCoro::Task<> DesktopSessionViewModel::verifyAndCompleteLogin() {
  const auto alive = alive_.watch();
  const quint64 generation = generation_;
  try {
    const std::shared_ptr<AuthRepository> auth = deps_.auth;
    const auto user = auth->currentUser();
    if (!user) {
      leaveActive(desktop_session::NeedsLogin{});
      co_return;
    }
    const QString deviceId = deps_.deviceId();
    co_await auth->createDesktopLogin(deviceId, user->id);
    // Cancelled or logged out meanwhile: no login is kept and no session started.
    if (expired(alive) || superseded(generation)) co_return;
    const QDateTime now = deps_.clock().toLocalTime();
    deps_.preferences->setString(QString::fromLatin1(kLoginExpiresAtKey),
                                 formatTimeText(now.addSecs(AuthRepository::kLoginLifetimeSeconds)));
    // Today counts as renewed, so tryRenewLogin() sends nothing more until the date changes.
    deps_.preferences->setString(QString::fromLatin1(kLastRenewedDateKey), today());
    deps_.preferences->setString(QString::fromLatin1(kLoggedInUserKey), user->id);
    const auto session = co_await auth->activateDesktopSession(deviceId);
    if (expired(alive) || superseded(generation)) co_return;
    if (session)
      goActive(session);
    else
      leaveActive(desktop_session::NeedsActivation{});
  } catch (...) {
    if (expired(alive) || superseded(generation)) co_return;
    const std::exception_ptr error = std::current_exception();
    warn(QStringLiteral("[DesktopSession] Complete login failed: "), error);
    leaveActive(desktop_session::Error{errorText(error)});
  }
}

QCoro::Task<> DesktopSessionViewModel::generateActivationCode() {
  if (!deps_.auth) co_return;
  const auto alive = alive_.watch();
  // Must come before the copy below: stopPolling() raises pollGeneration_, and the copy has to be
  // the new number, or this request would count as stale.
  stopPolling();
  const quint64 generation = pollGeneration_;
  leaveActive(desktop_session::Loading{});
  try {
    const std::shared_ptr<AuthRepository> auth = deps_.auth;
    const auto result = co_await auth->createPairingCode(deps_.deviceId());
    // A newer press, a cancel or a logout meanwhile owns the state.
    if (expired(alive) || generation != pollGeneration_) co_return;
    if (result.isFailure()) {
      logWarning(lcAuth(), QStringLiteral("[DesktopSession] Generate activation code failed: ") + result.message());
      leaveActive(desktop_session::Error{result.message()});
      co_return;
    }
    setState(desktop_session::WaitingForApproval{result.data().code, result.data().expiresAt});
    startActivationPolling(result.data().code);
  } catch (...) {
    if (expired(alive)) co_return;
    const std::exception_ptr error = std::current_exception();
    warn(QStringLiteral("[DesktopSession] Generate activation code exception: "), error);
    leaveActive(desktop_session::Error{errorText(error)});
  }
}

// Raising the counter makes an answer still on its way stale, which stopping the timer alone would
// not do. The disconnect keeps the next poll, which connects the same timer again, from running
// the old tick as well. pollRequestInFlight_ is left alone, because the old request really is
// still open.
void DesktopSessionViewModel::stopPolling() {
  ++pollGeneration_;
  if (pollTimer_) {
    pollTimer_->stop();
    QObject::disconnect(pollTimer_.get(), &QTimer::timeout, nullptr, nullptr);
  }
}

void DesktopSessionViewModel::startActivationPolling(const QString& code) {
  stopPolling();
  const quint64 generation = pollGeneration_;
  pollCount_ = 0;
  // Each tick carries the generation and code of the poll that started it, so its answer can be
  // matched against the current poll.
  QObject::connect(pollTimer_.get(), &QTimer::timeout, pollTimer_.get(),
                   [this, generation, code] { runGuarded(approvalTick(generation, code)); });
  pollTimer_->start(deps_.timing.pollInterval);
}

bool DesktopSessionViewModel::startPollRequest() {
  if (pollRequestInFlight_) return false;
  pollRequestInFlight_ = true;
  return true;
}

// The limit is reached on the tick numbered pollTicks, which asks nothing itself. With pollTicks
// at 3, ticks 1 and 2 return true and tick 3 stops the poll and goes back to NeedsActivation.
bool DesktopSessionViewModel::countTick(quint64 generation) {
  if (generation != pollGeneration_) return false;
  if (++pollCount_ < deps_.timing.pollTicks) return true;
  stopPolling();
  leaveActive(desktop_session::NeedsActivation{});
  return false;
}

// The code is taken by value because the coroutine still needs it after the timer's lambda has
// returned. A missing row or another status leaves the timer running for the next tick.
QCoro::Task<> DesktopSessionViewModel::approvalTick(quint64 generation, QString code) {
  if (!countTick(generation)) co_return;
  // A tick while the last request waits for its answer asks nothing: the ticks keep their pace
  // (and the poll its end), and no two requests are ever in flight.
  if (!startPollRequest()) co_return;
  const auto alive = alive_.watch();
  // However the request ends (an answer, a failure, its time-out), the next tick may ask again.
  const auto answered = qScopeGuard([this, alive] {
    if (!expired(alive)) pollRequestInFlight_ = false;
  });
  const std::shared_ptr<AuthRepository> auth = deps_.auth;
  const auto row = co_await auth->checkPairingCodeStatus(code);
  if (expired(alive) || generation != pollGeneration_) co_return;
  const QString status = row ? row->value(QStringLiteral("status")).toString() : QString();
  // Approval alone does not activate the PC. A second poll then waits for the session, and its
  // start time is the moment this answer was seen.
  if (status == QLatin1String("approved")) {
    startSessionWaitPolling(deps_.clock().toUTC());
  } else if (status == QLatin1String("expired")) {
    stopPolling();
    leaveActive(desktop_session::NeedsActivation{});
  }
}

void DesktopSessionViewModel::startSessionWaitPolling(const QDateTime& approvedAt) {
  stopPolling();
  leaveActive(desktop_session::WaitingForActivation{});
  const quint64 generation = pollGeneration_;
  // The second poll counts from zero, so it gets the full number of ticks however long the
  // approval took.
  pollCount_ = 0;
  QObject::connect(pollTimer_.get(), &QTimer::timeout, pollTimer_.get(),
                   [this, generation, approvedAt] { runGuarded(sessionWaitTick(generation, approvedAt)); });
  pollTimer_->start(deps_.timing.pollInterval);
}

QCoro::Task<> DesktopSessionViewModel::sessionWaitTick(quint64 generation, QDateTime approvedAt) {
  if (!countTick(generation)) co_return;
  // A tick while the last request waits for its answer asks nothing: the ticks keep their pace
  // (and the poll its end), and no two requests are ever in flight.
  if (!startPollRequest()) co_return;
  const auto alive = alive_.watch();
  // However the request ends (an answer, a failure, its time-out), the next tick may ask again.
  const auto answered = qScopeGuard([this, alive] {
    if (!expired(alive)) pollRequestInFlight_ = false;
  });
  const std::shared_ptr<AuthRepository> auth = deps_.auth;
  const auto session = co_await auth->getDesktopSession(deps_.deviceId());
  if (expired(alive) || generation != pollGeneration_) co_return;
  // A session created before approvedAt is passed over and the poll goes on: with approval seen at
  // 12:00:00, one created at 11:40:00 is not taken.
  if (session && !session->isExpired(deps_.clock()) && session->createdAt >= approvedAt) {
    stopPolling();
    goActive(session);
  }
}

// An answer still under way finds its generation outdated and cannot bring the cancelled pairing
// back.
void DesktopSessionViewModel::cancelActivation() {
  if (!deps_.auth) return;
  stopPolling();
  leaveActive(desktop_session::NeedsActivation{});
}

// Returns true only when the backend answers "active" with a readable expiry. No answer, an expiry
// that is not text, or an exception gives false and leaves the session as it is; any other status
// ends an active session.
QCoro::Task<bool> DesktopSessionViewModel::extendSession() {
  if (!deps_.extendSession) co_return false;
  const auto alive = alive_.watch();
  try {
    const auto answer = co_await deps_.extendSession();
    if (expired(alive) || !answer) co_return false;
    const QString status = answer->value(QStringLiteral("status")).toString();
    if (status == QLatin1String("active")) {
      const QJsonValue end = answer->value(QStringLiteral("expires_at"));
      if (!end.isString()) co_return false;
      const auto expiresAt = parseTimeText(end.toString());
      if (!expiresAt) throw AppException(QStringLiteral("Invalid date format: ") + end.toString());
      onSessionExtended(*expiresAt);
      co_return true;
    }
    onSessionExpired();
    co_return false;
  } catch (...) {
    warn(QStringLiteral("[DesktopSession] Extend session failed: "), std::current_exception());
    co_return false;
  }
}

void DesktopSessionViewModel::onSessionExtended(const QDateTime& expiresAt) {
  const auto* active = std::get_if<desktop_session::Active>(&state());
  if (!active || !active->session) return;
  // The entity in the state is shared and const, so a copy is changed. States compare the pointer,
  // so the new entity also makes a new state that observers can tell apart.
  auto session = std::make_shared<DesktopSessionEntity>(*active->session);
  session->expiresAt = expiresAt.toLocalTime();
  setState(desktop_session::Active{std::move(session)});
  // Comes after the state change because a past expiry must be able to leave the Active state just
  // set.
  startExpiryTimer(expiresAt);
}

void DesktopSessionViewModel::onSessionExpired() {
  // Only an active session ends here: a late event must not show the app to a signed-out user.
  if (!isActive(state())) return;
  leaveActive(desktop_session::NeedsActivation{});
}

// The account was signed out by another screen (unlinking it) or by the backend (a refused
// refresh): the PC session ends with it, as a logout ends it, so that nothing written afterwards
// is sent for this account or held for the next one.
void DesktopSessionViewModel::signedOutElsewhere() {
  // During logout() the SignedOut event belongs to that call, which sets the final state itself.
  // In NeedsLogin there is no login left to end.
  if (loggingOut_ || std::holds_alternative<desktop_session::NeedsLogin>(state())) return;
  logLine(lcAuth(), QStringLiteral("[DesktopSession] Signed out: the PC session ends"));
  endLogin();
  leaveActive(desktop_session::NeedsLogin{});
}

// Ends the login locally without publishing a state; the callers do that. Both counters are raised
// before the keys are removed, so a renewal or login still waiting cannot write them back.
void DesktopSessionViewModel::endLogin() {
  stopPolling();
  ++generation_;
  isOAuthInProgress_ = false;
  if (expiryTimer_) expiryTimer_->stop();
  setSessionActive(false);
  try {
    clearLoginData();
  } catch (...) {
    warn(QStringLiteral("[DesktopSession] Clear login data failed: "), std::current_exception());
  }
}

QCoro::Task<> DesktopSessionViewModel::logout() {
  if (!deps_.auth) co_return;
  const auto alive = alive_.watch();
  // The local login ends before the backend is asked, so a failed sign-out still leaves this PC
  // logged out. The generation is copied afterwards because endLogin() raises it.
  endLogin();
  const quint64 generation = generation_;
  loggingOut_ = true;
  const std::shared_ptr<AuthRepository> auth = deps_.auth;
  const auto result = co_await auth->signOut();
  if (expired(alive)) co_return;
  loggingOut_ = false;
  if (result.isFailure()) logWarning(lcAuth(), QStringLiteral("[DesktopSession] Logout: ") + result.message());
  // A sign-in started while the sign-out was waiting has raised generation_, and its state must
  // not be replaced by NeedsLogin.
  if (superseded(generation)) co_return;
  leaveActive(desktop_session::NeedsLogin{});
}

// Gives up the session but keeps the login keys, so the PC can be activated again without signing
// in. Sync stops at once, while the state changes only after the backend call ends, even if that
// call failed.
QCoro::Task<> DesktopSessionViewModel::deactivateSession() {
  if (!deps_.auth) co_return;
  const auto alive = alive_.watch();
  const quint64 generation = generation_;
  stopPolling();
  if (expiryTimer_) expiryTimer_->stop();
  setSessionActive(false);
  try {
    const std::shared_ptr<AuthRepository> auth = deps_.auth;
    co_await auth->deactivateDesktopSession(deps_.deviceId());
  } catch (...) {
    warn(QStringLiteral("[DesktopSession] Server deactivate failed: "), std::current_exception());
  }
  if (expired(alive) || superseded(generation)) co_return;
  leaveActive(desktop_session::NeedsActivation{});
}

}  // namespace brumelo

namespace brumelo {
namespace {

// The client is taken by value so that the coroutine frame keeps it alive during the wait, as the
// data source gets only a raw pointer.
QCoro::Task<std::optional<QJsonObject>> extendThrough(std::shared_ptr<BackendClient> client, Clock clock) {
  SyncCloudDataSource cloud(client.get(), std::move(clock));
  co_return co_await cloud.extendSession();
}

}  // namespace

const StateHolderProvider<DesktopSessionViewModel> desktopSessionViewModelProvider{
    "desktopSessionViewModelProvider", [](Ref& ref) -> std::shared_ptr<DesktopSessionViewModel> {
      DesktopSessionDependencies d;
      d.auth = ref.watch(authRepositoryProvider);
      d.preferences = ref.read(sharedPreferencesProvider);
      const std::shared_ptr<DeviceIdService> devices = ref.read(deviceIdServiceProvider);
      d.deviceId = [devices] { return devices->getDeviceId(); };
      ProviderContainer* container = &ref.container();
      // The sync service is looked up on each call, not when the view model is built.
      d.setSessionActive = [container](bool active) {
        container->read(syncServiceProvider.notifier).setSessionActive(active);
      };
      d.startDesktopSync = [container] {
        // The sync task is started without being awaited, so goActive() returns without waiting
        // for the first sync to finish.
        runGuarded(container->read(syncViewModelProvider.notifier).startDesktopSync());
      };
      d.clock = ref.read(clockProvider);
      const std::shared_ptr<BackendClient> client = ref.read(backendClientProvider);
      d.extendSession = [client, clock = d.clock] { return extendThrough(client, clock); };
      d.sessionEvents = &ref.read(syncPushServiceProvider)->sessionEvents();
      return std::make_shared<DesktopSessionViewModel>(std::move(d));
    }};

}  // namespace brumelo
