#include "features/main/presentation/brumelo_desktop_app.h"

#include <QApplication>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/providers/clock_provider.h"
#include "core/async.h"
#include "core/backend/backend_client.h"
#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/router/focus_return.h"
#include "data/data_providers.h"
#include "services/long_operation_guard.h"
#include "services/expense_data_version.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/main/presentation/close_waits_for_long_work.h"
#include "features/main/presentation/desktop_router.h"
#include "features/main/presentation/desktop_scaffold.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"
#include "features/main/presentation/day_watch.h"
#include "features/expense_list/presentation/expense_list_view_model.h"
#include "features/sync/domain/sync_service.h"
#include "features/sync/presentation/sync_view_model.h"
#include "l10n/app_locale_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/failure_text.h"
#include "theme/theme_controller.h"
#include "widgets/input_barrier.h"
#include "widgets/standing_message_bar.h"

namespace brumelo {
namespace {

bool wantsLoginGate(const DesktopSessionUiState& state, bool oauthInProgress) {
  if (std::holds_alternative<desktop_session::NeedsLogin>(state)) return true;
  return std::holds_alternative<desktop_session::Loading>(state) && oauthInProgress;
}

}  // namespace

const Provider<SyncRefreshActions> syncRefreshActionsProvider{
    "syncRefreshActionsProvider", [](Ref&) {
      return SyncRefreshActions{
          // A new dashboard view model loads in full: a pull may have brought a new month's data.
          [](ProviderContainer& container) { container.invalidate(dashboardViewModelProvider); },
          [](ProviderContainer& container) {
            runGuarded(container.read(expenseListViewModelProvider.notifier).onIntent(LoadExpenses{}));
          },
      };
    }};

BrumeloDesktopApp::BrumeloDesktopApp(ProviderContainer& container, Screens screens, QWidget* parent)
    : QWidget(parent), container_(container), screens_(std::move(screens)) {
  setWindowTitle(QStringLiteral("브루멜로"));
  setMinimumSize(kMinimumSize);
  container_.attachTo(this);
  // Both applications show the same language: the interface locale is set once for the process.
  AppLocalizations::setActive(container_.read(appLocaleProvider));
  theme_ = std::make_unique<ThemeController>();
  theme_->start();

  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  // Closing the window never leaves an import's transaction half done, nor a refreshed session
  // unkept.
  new CloseWaitsForLongWork(parent ? parent->window() : this, container_.read(longOperationGuardProvider),
                            &container_.read(backendClientProvider)->auth());

  container_
      .listen(desktopSessionViewModelProvider,
              [this](const DesktopSessionUiState*, const DesktopSessionUiState&) { followSession(); })
      .bindTo(this);
  // In force whatever application is shown: each change to synced refreshes the data.
  container_
      .listen(syncViewModelProvider,
              [this](const SyncUiState* previous, const SyncUiState& next) {
                Q_UNUSED(previous);
                const auto* synced = std::get_if<sync_state::Synced>(&next);
                // The date is looked at first (the machine may have slept past midnight and not yet
                // been brought to the front): a new day moves every screen on and reads it again,
                // after this pull, so the day is noticed once and the screens read once.
                const bool newDay = synced && dayWatch_ && lookAtTheDay();
                // A first pull that brought nothing leaves screens read today as they are; screens
                // read on an earlier day (paired long after the window opened) read again.
                const bool stale = screensReadOn_.isValid() && screensReadOn_ != today(container_);
                if (synced && !newDay && (!synced->changedNothingShown() || stale)) refreshAppData();
                followSession();
                // The month's pull waited for the one that ran when the month turned.
                if (monthPullWaits_ && !std::holds_alternative<sync_state::Syncing>(next)) {
                  QTimer::singleShot(0, this, [this] { startMonthPull(); });
                }
              })
      .bindTo(this);
  dayWatch_ = new DayWatch(
      container_.read(clockProvider),
      [this](const QDate& previous, const QDate& day) { startNewDay(previous, day); }, this);
  followSession();
}

BrumeloDesktopApp::~BrumeloDesktopApp() = default;

void BrumeloDesktopApp::followSession() {
  const DesktopSessionUiState& session = container_.read(desktopSessionViewModelProvider);
  const bool oauth = container_.read(desktopSessionViewModelProvider.notifier).isOAuthInProgress();
  // No session is active (one on its way, lapsed or ended): the phone may change the fixed
  // expenses or register the month meanwhile, so the month's fixed expenses wait for a pull of the
  // next active session that brings both tables down whole, and that account's are registered
  // from what it brought.
  if (!std::holds_alternative<desktop_session::Active>(session)) holdFixedExpenseRegistration();
  if (wantsLoginGate(session, oauth)) {
    showGate();
    return;
  }
  showMain();
  const bool syncing = std::holds_alternative<sync_state::Syncing>(container_.read(syncViewModelProvider));
  const bool overlay = !std::holds_alternative<desktop_session::Active>(session) || syncing;
  if (overlay && !overlay_ && screens_.activationOverlay) {
    overlay_ = screens_.activationOverlay(container_, mainPage_);
    overlay_->setGeometry(mainPage_->rect());
    // Hidden, the overlay gives the focus back to the control that had it (a field of a form, the
    // sync button), else to the first control of the page on show: the tab, never the rail.
    if (auto* barrier = qobject_cast<InputBarrier*>(overlay_.data())) {
      barrier->setFocusFallback([this]() -> QWidget* { return shownPage(); });
    }
  }
  if (overlay_) {
    const QWidget* focus = QApplication::focusWidget();
    const bool overlayHadFocus = overlay_->isVisible() && overlay_->isAncestorOf(focus);
    overlay_->setVisible(overlay);
    if (overlay) {
      overlay_->raise();
    } else if (overlayHadFocus && !qobject_cast<InputBarrier*>(overlay_.data())) {
      focusFirstControl(shownPage());
    }
  }
}

void BrumeloDesktopApp::holdFixedExpenseRegistration() {
  container_.read(fixedExpenseRegistrationHoldProvider)->hold();
}

QWidget* BrumeloDesktopApp::shownPage() const {
  QWidget* page = desktopRouter(container_).currentPage();
  return page != nullptr ? page : main_.data();
}

void BrumeloDesktopApp::showGate() {
  if (gate_) return;
  if (mainPage_) mainPage_->hide();
  gate_ = screens_.loginGate ? screens_.loginGate(container_, this) : new QWidget(this);
  stack_->addWidget(gate_);
  stack_->setCurrentWidget(gate_);
  logLine(lcDesktop(), QStringLiteral("[Desktop] Login gate shown"));
}

void BrumeloDesktopApp::showMain() {
  if (gate_) {
    stack_->removeWidget(gate_);
    gate_->deleteLater();
    gate_ = nullptr;
  }
  if (!mainPage_) {
    // The main application is made once; the router and every provider keep their state while
    // the gate stands in front of it.
    mainPage_ = new QWidget(this);
    auto* layout = new QVBoxLayout(mainPage_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A ledger that cannot be written is said once at the top, for as long as the program runs;
    // each screen that writes tells it again when its write fails.
    if (container_.read(ledgerReadOnlyProvider)) {
      auto* notice = new StandingMessageBar(readOnlyLedgerNotice(this), MessageBar::Kind::failure, mainPage_);
      layout->addWidget(notice);
    }
    main_ = screens_.mainApp ? screens_.mainApp(container_, mainPage_) : new QWidget(mainPage_);
    screensReadOn_ = today(container_);
    layout->addWidget(main_, 1);
    stack_->addWidget(mainPage_);
  }
  stack_->setCurrentWidget(mainPage_);
  mainPage_->show();
}

bool BrumeloDesktopApp::lookAtTheDay() {
  const QDate seen = dayWatch_->day();
  dayWatch_->check();
  return dayWatch_->day() != seen;
}

void BrumeloDesktopApp::refreshAppData() {
  screensReadOn_ = today(container_);
  notifyExpenseDataChanged(container_);
  for (const auto& action : container_.read(syncRefreshActionsProvider)) action(container_);
  logLine(lcDesktop(), QStringLiteral("[Desktop] Sync complete → refreshing app data"));
}

void BrumeloDesktopApp::startNewDay(const QDate& previous, const QDate& day) {
  logLine(lcDesktop(), QStringLiteral("[Desktop] New day ") + day.toString(Qt::ISODate) +
                           QStringLiteral(" → refreshing app data"));
  // The session first: after a sleep its end may have passed, and a lapsed session holds the
  // registration before anything of the new day runs.
  container_.read(desktopSessionViewModelProvider.notifier).lookAtExpiry();
  // A new month is registered as at a session's start: only from a pull begun in it, which starts
  // now. The phone may have changed a fixed expense since the user's last sync. So is a new day of
  // the month on which a fixed expense still waits for the month's payment (made here since the
  // last registration, or held back until now): the copy here may be days old, the phone having
  // paused or deleted it meanwhile.
  const bool newMonth = calendar::yearMonth(previous) != calendar::yearMonth(day);
  if (newMonth || registrationAwaitsMonth(day)) {
    holdFixedExpenseRegistration();
    pullForTheMonth(newMonth);
  }
  container_.read(currentDayProvider.notifier).setState(day);
  // The month the calendar and the expense table show follows today when it was today's month.
  if (container_.exists(selectedMonthProvider) &&
      container_.read(selectedMonthProvider).date() == calendar::monthStart(previous)) {
    container_.read(selectedMonthProvider.notifier).setState(calendar::startOfDay(calendar::monthStart(day)));
  }
  // A new dashboard view model closes the ended month and registers the new one's fixed
  // expenses, as at a start; every shown tab reads again.
  screensReadOn_ = day;
  notifyExpenseDataChanged(container_);
  for (const auto& action : container_.read(syncRefreshActionsProvider)) action(container_);
}

bool BrumeloDesktopApp::registrationAwaitsMonth(const QDate& day) {
  if (!std::holds_alternative<desktop_session::Active>(container_.read(desktopSessionViewModelProvider))) return false;
  try {
    // Only the session's account's month is registered here: another account's waits for its own.
    return fixedExpensesAwaitMonth(container_.read(databaseHelperProvider)->database(), calendar::yearMonth(day));
  } catch (...) {
    logWarning(lcDesktop(), QStringLiteral("[Desktop] The fixed expenses could not be read: ") +
                                errorText(std::current_exception()));
    return true;
  }
}

void BrumeloDesktopApp::pullForTheMonth(bool newMonth) {
  monthPullWaits_ = true;
  monthPullForNewMonth_ = newMonth;
  // Started once the day's own work is done (this may run inside a sync's end).
  QTimer::singleShot(0, this, [this] { startMonthPull(); });
}

void BrumeloDesktopApp::startMonthPull() {
  if (!monthPullWaits_) return;
  // Without an active session, the next session's first pull brings the month.
  if (!std::holds_alternative<desktop_session::Active>(container_.read(desktopSessionViewModelProvider))) {
    monthPullWaits_ = false;
    return;
  }
  // A pull begun before the month turned lets nothing go: this one starts once it ends.
  if (std::holds_alternative<sync_state::Syncing>(container_.read(syncViewModelProvider))) return;
  monthPullWaits_ = false;
  logLine(lcDesktop(), (monthPullForNewMonth_ ? QStringLiteral("[Desktop] New month") : QStringLiteral("[Desktop] New day")) +
                           QStringLiteral(" → pulling before the fixed expenses are registered"));
  runGuarded(container_.read(syncViewModelProvider.notifier).syncNow());
}

void BrumeloDesktopApp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (overlay_ && mainPage_) overlay_->setGeometry(mainPage_->rect());
}

}  // namespace brumelo

#include "moc_brumelo_desktop_app.cpp"
