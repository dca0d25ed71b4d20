#pragma once
// What the program does by itself in the simulation of the PC and the phone (sync_simulation_test.cpp),
// and the orders of events around it that the user and the phone make: the window's day watch at
// midnight and at a month's start, a wake after a sleep across midnight, the phone moving a payment
// into the next month or saving many expenses at once, a long job that starts between two chunks
// of a pulled page, and the budget settings saved on a flaky connection just before a long job
// across a sign-out and another account's sign-in.
//
// The window is the application itself (BrumeloDesktopApp) with no screens; the dashboard's view
// model is followed as the dashboard tab follows it: the day watch's change of
// day runs the window's own new day, whose refresh gives a new dashboard view model, whose load
// does the month's housekeeping. The session the window follows is kept in step with the
// simulation's; the session's end after a sleep is found as the session's timer finds it, once the
// activation's work has run.
#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/budget/data/budget_data_source.h"
#include "features/expense/data/expense_data_source.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/day_watch.h"
#include "features/sync/domain/sync_service.h"
#include "features/sync/presentation/sync_view_model.h"
#include "support/event_loop.h"

namespace brumelo::sim {

template <class Sim>
class ProgramSteps {
 protected:
  // --- The window ---
  // The session view the window of the next process follows.
  Override sessionOverride() {
    sessionView_ = std::make_shared<DesktopSessionViewModel>(shownSession());
    return desktopSessionViewModelProvider.overrideWithValue(sessionView_);
  }
  // The preferences the window reads, the same file for every process.
  Override preferencesOverride() {
    if (!preferences_) {
      preferences_ = std::make_shared<PreferenceStore>(folder_.filePath("prefs.json"));
      preferences_->setString("selected_currency", "KRW");
      preferences_->setString("selected_language", "ko");
    }
    return sharedPreferencesProvider.overrideWithValue(preferences_);
  }
  // The window's sync view model, its refresh after a pull run at the next turn of the event loop:
  // a refresh a real 300 ms later would land between steps where the machine's load puts it.
  Override windowSyncOverride() {
    return syncViewModelProvider.overrideWith([](Ref& ref) {
      return std::make_shared<SyncViewModel>(ref.watch(syncServiceProvider.notifier).shared_from_this(),
                                             refreshAfterSync(ref.container()), std::chrono::milliseconds(0));
    });
  }
  void openWindow() {
    window_ = std::make_unique<BrumeloDesktopApp>(sim().container(), BrumeloDesktopApp::Screens{});
    dashboard_ = sim().container().listen(dashboardViewModelProvider, [](const DashboardUiState*, const DashboardUiState&) {}, true);
    windowSync_ = sim().container().listen(
        syncViewModelProvider, [this](const SyncUiState*, const SyncUiState& next) { windowSyncChanged(next); });
  }
  void closeWindow() {
    // A pull the window started ends with its process: nothing of it reaches the next one.
    if (windowPulls()) windowPull().done = true;
    windowSync_.close();
    dashboard_.close();
    window_.reset();
  }
  // A pull the window started by itself (a new day's or month's) runs.
  bool windowPulls() { return windowPull_ && !windowPull().done; }
  // The window learns what became of the session (`fresh`: a new one began).
  void followSession(bool fresh = false) {
    if (fresh) sessionEnds_ = {};
    if (sessionView_) sessionView_->setState(shownSession());
  }
  // The dashboard's housekeeping as the window opens on a session (nothing while the registration
  // is held).
  void registerMonth() {
    Sim& s = sim();
    const Result<int> registered =
        s.container().read(fixedExpenseAutoRegistrationServiceProvider)->registerMonthlyFixedExpenses();
    if (registered.isSuccess() && registered.data() > 0) s.log_ << QString("   %1 payments registered").arg(registered.data());
  }
  // The day watch's timer ends (armed to just past midnight): a new date runs the window's new day.
  void dayWatchTimerEnds() { window_->dayWatch()->check(); }
  // The step's seconds took the clock from `before` past midnight: the day watch's timer ended
  // then, and the new day's work ran before the step.
  void midnightBetween(const QDateTime& before) {
    Sim& s = sim();
    if (before.toLocalTime().date() == s.now_.toLocalTime().date()) return;
    s.log_ << QString("   midnight passes (%1): the day watch sees the new day").arg(s.now_.toLocalTime().toString("yyyy-MM-dd"));
    enterDay(before);
    dayWatchTimerEnds();
    s.settleAll();
  }
  // The clock moved on from `before`: the oracle enters the month, noting one that began while a
  // session was active.
  void enterDay(const QDateTime& before) {
    Sim& s = sim();
    const int month = s.monthNow();
    if (s.active() && month != calendar::yearMonth(before.toLocalTime().date())) s.oracle_.monthTurnedInSession(month);
    s.oracle_.enterMonth(month, s.oracle_.seq);
  }
  // The session's hour is up: the window shows the pairing, and the registration is held.
  void lapse() {
    Sim& s = sim();
    s.container().read(syncServiceProvider.notifier).setSessionActive(false);
    s.session_ = Sim::Session::lapsed;
    followSession();
    s.holdRegistration();
  }

  // The window's own pull is a pull of the PC as any other: the oracle sees it start and end. The
  // simulation's pulls go to the sync service directly; only the window's go through its view model.
  void windowSyncChanged(const SyncUiState& state) {
    Sim& s = sim();
    const bool syncing = std::holds_alternative<sync_state::Syncing>(state);
    if (syncing && !windowPulls()) {
      auto run = std::make_shared<typename Sim::PullRun>();
      run->startSeq = s.oracle_.seq;
      run->user = s.user_;
      s.oracle_.pullStarts();
      s.pulls_.push_back(run);
      windowPull_ = run;
      s.log_ << "   the window pulls";
    } else if (!syncing && windowPulls()) {
      windowPull().done = true;
      // A pull that ended with a failure tells the oracle nothing: which tables came down is not said.
      if (const auto* synced = std::get_if<sync_state::Synced>(&state); synced && synced->result) {
        s.pullEnded(windowPull(), Result<SyncResult>::success(*synced->result));
      } else {
        s.log_ << "   the window's pull ended with a failure";
      }
    }
  }
  auto& windowPull() { return *std::static_pointer_cast<typename Sim::PullRun>(windowPull_); }

  // --- Steps ---
  // The machine sleeps from the evening past midnight and wakes in the morning: the application
  // becomes active again. A session the user had extended outlives the sleep, or ends during it and
  // is found ended once the activation's work has run.
  void wake() {
    Sim& s = sim();
    const QDateTime slept = s.now_;
    const QDate day = slept.toLocalTime().date().addDays(1);
    s.now_ = QDateTime(day, QTime(s.between(0, 8), s.between(0, 59)));
    const bool ends = s.active() && s.between(0, 1) == 0;
    if (ends) sessionEnds_ = slept.addSecs(s.between(60, 3000));
    followSession();
    s.current_ = QString("the machine sleeps past midnight and wakes (%1)%2")
                     .arg(s.now_.toLocalTime().toString("yyyy-MM-dd HH:mm"), ends ? ", the session ended in its sleep" : "");
    enterDay(slept);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
    if (!ends) return;
    s.settleAll();
    s.current_ += "; the session's timer finds it ended";
    lapse();
  }
  // The clock reaches the evening of the month's last day, the window open: the steps that follow
  // run in the month's last minutes.
  void monthsLastEvening() {
    Sim& s = sim();
    const QDateTime before = s.now_;
    const QDate day = before.toLocalTime().date();
    const QDateTime evening(QDate(day.year(), day.month(), day.daysInMonth()), QTime(23, s.between(30, 50)));
    if (evening <= before) {
      s.current_ = "the clock is past the month's last evening";
      return;
    }
    s.now_ = evening;
    s.current_ = QString("the clock reaches the month's last evening (%1)").arg(s.now_.toString("yyyy-MM-dd HH:mm"));
    enterDay(before);
    dayWatchTimerEnds();
  }
  // The phone moves a payment of a fixed expense dated in this month to a day of the next month.
  void phoneMovesPayment() {
    Sim& s = sim();
    const QString user = s.between(0, 9) < 7 ? Sim::kUser : Sim::kOtherUser;
    std::vector<QJsonObject> payments;
    for (const QJsonValue& value : s.double_.tableRows("sync_expenses")) {
      const QJsonObject row = value.toObject();
      const QString fixedId = row["fixed_expense_id"].toString();
      if (row["user_id"].toString() == user && row["deleted_at"].isNull() && !fixedId.isEmpty() &&
          s.oracle_.knows(fixedId.section('-', 1)) && monthOf(row["date"].toInteger()) == s.monthNow())
        payments.push_back(row);
    }
    s.current_ = QString("phone of %1 moves a payment into the next month").arg(who(user));
    if (payments.empty()) {
      s.current_ += " (none)";
      return;
    }
    QJsonObject row = payments[size_t(s.between(0, int(payments.size()) - 1))];
    const QDate next = calendar::monthStart(s.now_.toLocalTime().date(), 1);
    const QDateTime stamp = s.now_.addSecs(s.between(-600, 600));
    const int from = monthOf(row["date"].toInteger());
    row.remove("sync_version");
    row["date"] = calendar::localDateTime(next.year(), next.month(), s.between(1, 28)).toMSecsSinceEpoch();
    row["updated_at"] = stamp.toUTC().toString(Qt::ISODateWithMs);
    s.sync_.write("sync_expenses", {row});
    const QString fixedId = row["fixed_expense_id"].toString();
    s.oracle_.paymentMoved(row["cloud_id"].toString(), fixedId, from, calendar::yearMonth(next));
    s.current_ = QString("phone of %1 moves the payment of %2 for %3 to %4").arg(who(user), fixedId).arg(from).arg(
        QDateTime::fromMSecsSinceEpoch(row["date"].toInteger()).toLocalTime().toString("yyyy-MM-dd"));
  }
  // The phone saves many expenses at once (more than a chunk of a pull).
  void phoneSavesMany() {
    Sim& s = sim();
    const QString user = s.between(0, 9) < 7 ? Sim::kUser : Sim::kOtherUser;
    const int count = s.between(60, 160);
    const QString batch = QString("p-b%1-").arg(++batches_);
    QJsonArray rows;
    const QString at = s.now_.addSecs(s.between(-600, 600)).toUTC().toString(Qt::ISODateWithMs);
    for (int i = 0; i < count; ++i) {
      const QString tag = s.oracle_.newTag("pe");
      const QJsonObject row = phoneRow("sync_expenses", user, batch + tag, tag + "#0", s.between(1, 99) * 1000, at, 1);
      Change change = changeOf("sync_expenses", row, QDateTime::fromString(at, Qt::ISODateWithMs), s.oracle_.seq);
      s.oracle_.record("expenses", tag, user, change);
      rows.append(row);
    }
    s.sync_.write("sync_expenses", rows);
    batchesOf_[user].push_back({batch, count});
    s.current_ = QString("phone of %1 saves %2 expenses at once (%3)").arg(who(user)).arg(count).arg(batch);
  }
  bool canPullAcrossAJob() { return sim().canStartJob() && pendingBatch().has_value(); }
  // The user's sync brings a page of more than one chunk, and a long job starts once its first
  // chunk is written: the page's later chunks wait for the job.
  // The user first edits, while its upload is refused, an expense whose backend copy comes after the
  // batch in the page (the edit waits for a pull to compare it); during the job the phone changes it.
  void pullWithAJobBetweenChunks() {
    Sim& s = sim();
    const auto [batch, count] = *pendingBatch();
    const std::optional<QString> held = editRefusedAfter(batch);
    QStringList said;
    if (held) said << s.current_;
    ++s.oracle_.seq;  // the pull starts after the edit
    s.startPull(false, false);
    const auto here = [&] {
      return int(*s.db().queryFirst("SELECT COUNT(*) AS n FROM expenses WHERE cloud_id LIKE ?", {batch + "%"})->value("n").integer());
    };
    // Looked at after each turn of the event loop: the pull lets the loop turn between two chunks.
    bool between = false;
    // Nothing goes on but what the double holds, also where held answers fill every connection.
    const auto stuck = [&] {
      const bool onlyHeld = s.double_.heldReplies() > 0 && s.client_->requestsInFlight() <= s.double_.heldReplies();
      return onlyHeld || (s.double_.heldAnswersWaiting() > 0 && s.answersTaken());
    };
    EXPECT_TRUE(test::waitUntil([&] {
      const int written = here();
      between = s.pullRunning() && written > 0 && written < count;
      return between || !s.pullRunning() || stuck();
    }));
    if (!between) {
      said << QString("pc pulls (incremental; no job: %1 rows of %2 here, the pull %3)")
                  .arg(here()).arg(batch, s.pullRunning() ? "waits" : "ended");
      s.current_ = said.join("; ");
      return;
    }
    const int written = here();
    s.startJob();
    said << QString("pc pulls (incremental), and after %1 of the %2 rows of %3 %4")
                .arg(written).arg(count).arg(batch, s.current_.replace("pc starts", "starts"));
    if (held) {
      ++s.oracle_.seq;  // the phone's edit comes after the pull started
      said << phoneEdits(*held);
    }
    s.current_ = said.join("; ");
  }
  // The user saves the budget settings twice on a flaky connection (the answer to the first upload
  // hangs), or once, and starts a bulk save; the client gives up on the first upload; the user
  // signs out and another account (or the same) signs in while the save still holds the ledger;
  // then the save commits.
  void settingsAroundASwitch() {
    Sim& s = sim();
    const QString first = s.user_;
    const bool flaky = s.between(0, 2) > 0;
    const QString next = s.between(0, 3) > 0 ? (first == Sim::kUser ? Sim::kOtherUser : Sim::kUser) : first;
    QStringList said;
    if (flaky) {
      s.double_.holdNext("/rest/v1/sync_budgets");
      said << saveSettings();
      s.settleAll();
    }
    said << saveSettings();
    s.startJob();
    said << s.current_;
    s.settleAll();
    if (flaky) {
      s.timeOut();
      said << s.current_;
      s.settleAll();
    }
    s.signOut();
    said << s.current_;
    s.signInAs(next);
    said << QString("%1 signs in").arg(who(next));
    s.commitJob();
    said << s.current_;
    s.current_ = said.join("; ");
  }
  // (a) and (b) of the budget settings, after every account has synced.
  QStringList checkSettings(const QString& user) {
    QStringList broken;
    QString there;
    for (const QJsonValue& row : sim().double_.tableRows("sync_budgets")) {
      if (row["user_id"].toString() == user) there = QString::number(qint64(row["monthly_budget"].toDouble()));
    }
    for (const auto& [amount, owner] : settingsSaved_) {
      if (owner != user && there == QString::number(amount))
        broken << QString("(b) the budget settings %1 of %2 are in the cloud of %3").arg(amount).arg(who(owner), who(user));
    }
    // The last settings saved here, where no other account saved any: the cloud of their account holds them.
    const bool oneAccount = std::all_of(settingsSaved_.begin(), settingsSaved_.end(),
                                        [&](const auto& saved) { return saved.second == settingsSaved_.back().second; });
    if (!settingsSaved_.empty() && oneAccount && settingsSaved_.back().second == user &&
        there != QString::number(settingsSaved_.back().first))
      broken << QString("(a) the cloud of %1 holds the budget settings %2; the last saved were %3")
                    .arg(who(user), there.isEmpty() ? "none" : there)
                    .arg(settingsSaved_.back().first);
    return broken;
  }

 private:
  Sim& sim() { return static_cast<Sim&>(*this); }
  DesktopSessionUiState shownSession() {
    const auto session = sim().session_;
    if (session == Sim::Session::out) return desktop_session::NeedsLogin{};
    if (session == Sim::Session::lapsed) return desktop_session::NeedsActivation{};
    auto entity = std::make_shared<DesktopSessionEntity>();
    entity->id = QStringLiteral("sim");
    entity->expiresAt = sessionEnds_.isValid() ? sessionEnds_ : QDateTime(QDate(9999, 12, 31), QTime(23, 59));
    return desktop_session::Active{std::move(entity)};
  }
  // A batch of the phone of the signed-in account not yet all here.
  std::optional<std::pair<QString, int>> pendingBatch() {
    Sim& s = sim();
    for (const auto& [batch, count] : batchesOf_[s.user_]) {
      const auto row = s.db().queryFirst("SELECT COUNT(*) AS n FROM expenses WHERE cloud_id LIKE ?", {batch + "%"});
      if (row->value("n").integer().value_or(0) < count) return std::make_pair(batch, count);
    }
    return std::nullopt;
  }
  // The user edits an expense of the account whose backend copy is later in the page than every
  // row of `batch`, its upload refused; answers its tag.
  std::optional<QString> editRefusedAfter(const QString& batch) {
    Sim& s = sim();
    qint64 after = 0;
    std::map<QString, qint64> versions;  // by label
    for (const QJsonValue& row : s.double_.tableRows("sync_expenses")) {
      if (row["user_id"].toString() != s.user_) continue;
      if (row["cloud_id"].toString().startsWith(batch)) after = std::max(after, row["sync_version"].toInteger());
      versions[row["store"].toString()] = row["sync_version"].toInteger();
    }
    std::vector<Expense> candidates;
    ExpenseDataSource expenses(s.helper(), s.clock());
    for (const brumelo::Row& row : s.db().query("SELECT id, store FROM expenses WHERE deleted_at IS NULL AND is_dirty = 0 AND "
                                                "fixed_expense_id IS NULL ORDER BY id")) {
      const QString store = row.value("store").text().value_or(QString());
      if (s.oracle_.owner(tagOf(store)) == s.user_ && versions.count(store) && versions[store] > after)
        candidates.push_back(*expenses.getById(*row.value("id").integer()));
    }
    if (candidates.empty()) return std::nullopt;
    Expense e = candidates[size_t(s.between(0, int(candidates.size()) - 1))];
    s.double_.failNext("/rest/v1/sync_expenses", 500, {}, 1);
    e.store = Oracle::nextLabel(e.store);
    e.amount = s.between(1, 99) * 100;
    if (expenses.update(e) != 1) return std::nullopt;
    s.remember("expenses", tagOf(e.store), true, e.store, qint64(e.amount), true, "edits (its upload refused)");
    s.settleAll();
    return tagOf(e.store);
  }
  // The phone of the signed-in account edits the expense `tag`, its clock ahead or behind.
  QString phoneEdits(const QString& tag) {
    Sim& s = sim();
    for (const QJsonValue& value : s.double_.tableRows("sync_expenses")) {
      QJsonObject row = value.toObject();
      if (row["user_id"].toString() != s.user_ || tagOf(row["store"].toString()) != tag || !row["deleted_at"].isNull()) continue;
      const QDateTime stamp = s.now_.addSecs(s.between(-600, 600));
      const QString saw = changeOf("sync_expenses", row, {}, 0).text();
      row.remove("sync_version");
      row["updated_at"] = stamp.toUTC().toString(Qt::ISODateWithMs);
      row["store"] = Oracle::nextLabel(row["store"].toString());
      row["amount"] = s.between(1, 99) * 1000;
      s.sync_.write("sync_expenses", {row});
      Change change = changeOf("sync_expenses", row, stamp, s.oracle_.seq);
      change.saw = saw;
      s.oracle_.record("expenses", tag, s.user_, change);
      return QString("phone of %1 (clock %2 s) edits %3").arg(who(s.user_)).arg(s.now_.secsTo(stamp)).arg(change.label);
    }
    return QString("phone finds no %1 to edit").arg(tag);
  }
  QString saveSettings() {
    Sim& s = sim();
    const qint64 amount = 100000 + 1000 * qint64(settingsSaved_.size() + 1);
    try {
      BudgetDataSource(s.helper(), s.clock()).insert(BudgetEntity{std::nullopt, amount, 0, 0, std::nullopt, std::nullopt});
      settingsSaved_.push_back({amount, s.user_});
      return QString("pc of %1 saves the budget settings %2").arg(who(s.user_)).arg(amount);
    } catch (...) {
      return QString("pc of %1 saves the budget settings (refused)").arg(who(s.user_));
    }
  }

  QTemporaryDir folder_;
  std::shared_ptr<PreferenceStore> preferences_;
  std::shared_ptr<DesktopSessionViewModel> sessionView_;
  std::unique_ptr<BrumeloDesktopApp> window_;
  ProviderSubscription dashboard_;
  ProviderSubscription windowSync_;
  std::shared_ptr<void> windowPull_;  // the window's latest pull (a PullRun of the simulation)
  QDateTime sessionEnds_;  // when the active session ends, where a step says so
  std::map<QString, std::vector<std::pair<QString, int>>> batchesOf_;  // by account: the phone's batches
  int batches_ = 0;
  std::vector<std::pair<qint64, QString>> settingsSaved_;  // each save of the settings here and its account
};

}  // namespace brumelo::sim
