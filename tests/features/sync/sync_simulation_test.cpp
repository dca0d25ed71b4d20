// The PC and the phone, seen through many orders of events: from a seed, steps drawn from one table
// (the PC's user saves, edits and deletes; a long job starts and commits later; the phone of either
// account writes with its clock ahead or behind; pulls; reads and uploads that fail, hang or land
// after the client gave up; a killed process; sign-outs and sign-ins of the same or another account;
// the clock past midnight, a month's start or the session's hour; what the program does by itself
// and the orders around it, sync_simulation_program_steps.h) run through the real window's new day,
// push, pull, month registration and ledger against the backend double. Then the faults are lifted,
// each account syncs until nothing moves, and what both sides hold is checked
// (sync_simulation_checks.h). A failing seed prints itself and its steps; BRUMELO_SIM_SEEDS ("7",
// "1-40", "3,9") runs chosen seeds and BRUMELO_SIM_STEPS sets the steps of each (scripts/simulate).
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QPointer>
#include <algorithm>
#include <random>

#include "core/async.h"
#include "core/calendar.h"
#include "data/expense_database.h"
#include "features/bulk_entry/domain/bulk_expense_save.h"
#include "features/expense/data/expense_data_source.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/data/sync_table.h"
#include "features/sync/domain/sync_service.h"
#include "services/long_operation_guard.h"
#include "support/commit_gate.h"
#include "support/event_loop.h"
#include "sync_fixture.h"
#include "sync_simulation_checks.h"
#include "sync_simulation_kept_runs.h"
#include "sync_simulation_program_steps.h"

namespace brumelo {
namespace {

using sim::Change;
using sim::Oracle;

class SyncSimulation : public test::SyncTest, protected sim::ProgramSteps<SyncSimulation> {
  friend class sim::ProgramSteps<SyncSimulation>;

 protected:
  enum class Session { out, lapsed, active };
  // A pull as the sync view model runs it, and what the window does at its end.
  struct PullRun {
    bool done = false;
    bool first = false;
    int startSeq = 0;
    QString user;
    bool wholeTables = false;  // it ended with expenses and fixed expenses brought down whole
  };
  // A bulk save of a few hundred rows, its commit held until a later step lets it go.
  struct Job {
    bool done = false;
    QString owner;
    int number = 0;
    int rows = 0;
    int startSeq = 0;
    QDateTime startedAt;
    int saved = 0;
    std::unique_ptr<test::CommitGate> gate;
  };
  struct Step {
    const char* name;
    int weight;
    bool (SyncSimulation::*can)();
    void (SyncSimulation::*run)();
    int since = 1;  // the first step table that has it (SimulatedRun::table)
  };

  SyncSimulation(quint64 seed, int table) : seed_(seed), table_(table), random_(seed) {
    double_.setAccessTokenLifetime(400 * 24 * 3600);
    // The check hears what each read of the rows it follows found on the backend, and the versions
    // each read of any synced table showed handed out.
    for (const SyncTable& synced : syncTables()) {
      double_.onRead(synced.cloudTable, [this](const DoubleCall& call) {
        oracle_.read(call, double_);
        oracle_.versionRead(call, double_);
      });
    }
    now_ = calendar::localDateTime(2025, 3, 27, 10);
    signIn(kUser);
    startProcess();
    container().read(syncServiceProvider.notifier).setEarlierPullWait(std::chrono::milliseconds(100));
    user_ = kUser;
    session_ = Session::active;
    followSession(true);
    oracle_.enterMonth(monthNow(), 0);
    holdRegistration();
    startFirstPull();
    settleAll();
  }
  ~SyncSimulation() override {
    liftFaults();
    closeWindow();
    endProcessAndItsPushes();
  }

  // --- The step table ---
  static const std::vector<Step>& steps();

  void run(int count) {
    std::vector<int> weights;
    // A step the run's table does not have weighs nothing: the others are drawn as in that table.
    for (const Step& step : steps()) weights.push_back(step.since <= table_ ? step.weight : 0);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    for (int i = 0; i < count; ++i) {
      // Each step draws from a generator of its own: what the product did in one step changes the
      // draws of no later step, so a kept seed keeps its steps when the product changes.
      random_.seed(seed_ * 1000003u + quint64(i));
      const Step* step = &steps()[size_t(pick(random_))];
      for (int tries = 0; tries < 20 && !(this->*step->can)(); ++tries) step = &steps()[size_t(pick(random_))];
      if (!(this->*step->can)()) continue;
      const QDateTime before = now_;
      now_ = now_.addSecs(between(1, 90));
      current_ = step->name;
      ++oracle_.seq;
      midnightBetween(before);
      (this->*step->run)();
      log_ << QString("%1. %2").arg(i + 1).arg(current_);
      settleAll();
      noteArrivals();
      oracle_.observe(db(), double_, {kUser, kOtherUser});
    }
  }

  // Lifts the faults, lets every account sync until nothing moves, and answers what breaks.
  // Each account's check follows its own sync: the account the ledger follows first, with the
  // pulls it would make (a switch of accounts makes a full pull, which would hide what an
  // incremental one lost), then the other.
  QStringList finish() {
    log_ << "-- faults lifted; each account syncs until nothing moves";
    // What lands as the faults are lifted lands after every step: a change the phone made in the
    // last step came before it.
    ++oracle_.seq;
    liftFaults();
    noteArrivals();
    QString first = user_;
    if (session_ != Session::active) {
      const std::optional<Row> meta = db().queryFirst("SELECT sync_user_id FROM sync_meta WHERE id = 1");
      first = meta ? meta->value("sync_user_id").text().value_or(kUser) : QString(kUser);
    }
    QStringList broken;
    for (const QString& user : {first, QString(first == kUser ? kOtherUser : kUser)}) {
      // Both devices sync: the phone, opened, registers the month where the backend shows it due.
      phoneRegistersFor(user);
      log_ << "   " + current_;
      syncAccountUntilQuiet(user);
      oracle_.observe(db(), double_, {kUser, kOtherUser});
      broken << oracle_.check(db(), double_, user) << checkSettings(user);
    }
    return broken << oracle_.checkUnsent(db());
  }
  QString report(const QStringList& broken) const {
    return QString("seed %1 (BRUMELO_SIM_SEEDS=%1): %2\nsteps:\n  %3\nbroken:\n  %4")
        .arg(seed_)
        .arg(broken.size())
        .arg(log_.join("\n  "), broken.join("\n  "));
  }

  // --- Conditions ---
  bool active() { return session_ == Session::active; }
  bool userAtPc() { return active() && !pullRunning(); }
  bool pullRunning() { return (pull_ && !pull_->done) || windowPulls(); }
  // Any pull still runs: the latest, or an earlier one a session's first pull waits for.
  bool anyPullRunning() {
    return std::any_of(pulls_.begin(), pulls_.end(), [](const auto& run) { return !run->done; });
  }
  bool canPull() { return userAtPc(); }
  bool always() { return true; }
  bool canStartJob() { return userAtPc() && !jobRunning(); }
  bool jobRunning() { return job_ && !job_->done; }
  bool canKill() { return !jobRunning(); }
  bool canSignOut() { return session_ != Session::out; }
  bool canSignIn() { return session_ == Session::out; }
  bool lapsed() { return session_ == Session::lapsed; }
  bool somethingHeld() { return double_.heldReplies() > 0; }
  bool somethingHeldWhole() { return !double_.heldRequests().isEmpty(); }

  // --- The PC's user ---
  void pcExpense() {
    ExpenseDataSource expenses(helper(), clock());
    const int what = between(0, 2);
    const std::optional<qint64> id = what == 0 ? std::nullopt : pickLocal("expenses", "store", "fixed_expense_id IS NULL");
    try {
      if (!id) {
        const QString tag = oracle_.newTag("e");
        Expense e;
        e.store = tag + "#0";
        e.amount = between(1, 99) * 100;
        e.date = now_.toMSecsSinceEpoch();
        e.categoryId = "food";
        expenses.insert(e);
        remember("expenses", tag, true, e.store, qint64(e.amount), true, "saves");
      } else if (what == 1) {
        Expense e = *expenses.getById(*id);
        e.store = oracle_.nextLabel(e.store);
        e.amount = between(1, 99) * 100;
        if (expenses.update(e) == 1) remember("expenses", sim::tagOf(e.store), true, e.store, qint64(e.amount), true, "edits");
      } else {
        const Expense e = *expenses.getById(*id);
        if (expenses.remove(*id) == 1) remember("expenses", sim::tagOf(e.store), false, e.store, 0, true, "deletes");
      }
    } catch (...) {
      current_ += " (refused)";
    }
  }
  void pcCategory() {
    const int what = between(0, 2);
    const std::optional<qint64> row = what == 0 ? std::nullopt : pickLocal("categories", "name");
    try {
      if (!row) {
        const QString tag = oracle_.newTag("c");
        Category c;
        c.id = "sim-" + tag;
        c.name = tag + "#0";
        c.emoji = "pets";
        c.sortOrder = 100 + oracle_.seq;
        expenseDatabase().insertCategory(c);
        remember("categories", tag, true, c.name, 0, true, "saves");
        return;
      }
      const QString id = *db().queryFirst("SELECT id FROM categories WHERE rowid = ?", {*row})->value("id").text();
      Category c = *expenseDatabase().getCategoryById(id);
      if (what == 1) {
        c.name = oracle_.nextLabel(c.name);
        if (expenseDatabase().updateCategory(c) == 1) remember("categories", sim::tagOf(c.name), true, c.name, 0, true, "edits");
      } else if (expenseDatabase().deleteCategory(id) == 1) {
        remember("categories", sim::tagOf(c.name), false, c.name, 0, true, "deletes");
      }
    } catch (...) {
      current_ += " (refused)";
    }
  }
  void pcFixed() {
    FixedExpenseDataSource fixed(helper(), clock());
    const int what = between(0, 3);
    const std::optional<qint64> row = what == 0 ? std::nullopt : pickLocal("fixed_expenses", "name");
    try {
      if (!row) {
        const QString tag = oracle_.newTag("f");
        FixedExpense f;
        f.id = "sim-" + tag;
        f.name = tag + "#0";
        f.amount = between(1, 99) * 1000;
        f.paymentDay = between(1, 28);
        f.categoryId = "food";
        f.createdAt = now_.toMSecsSinceEpoch();
        fixed.insert(f);
        remember("fixed_expenses", tag, true, f.name, f.amount, true, "saves");
        return;
      }
      const QString id = *db().queryFirst("SELECT id FROM fixed_expenses WHERE rowid = ?", {*row})->value("id").text();
      FixedExpense f = *fixed.getById(id);
      if (what == 3) {
        if (fixed.remove(id) == 1) remember("fixed_expenses", sim::tagOf(f.name), false, f.name, f.amount, f.isActive, "deletes");
        return;
      }
      if (what == 1) {
        f.name = oracle_.nextLabel(f.name);
        f.amount = between(1, 99) * 1000;
      } else {
        f.isActive = !f.isActive;
      }
      if (fixed.update(f) == 1) {
        remember("fixed_expenses", sim::tagOf(f.name), true, f.name, f.amount, f.isActive, what == 1 ? "edits" : "pauses or resumes");
      }
    } catch (...) {
      current_ += " (refused)";
    }
  }
  // The user deletes a payment the month's registration wrote.
  void pcDeletePayment() {
    const std::optional<qint64> id = pickLocal("expenses", "fixed_expense_id", "fixed_expense_id IS NOT NULL");
    if (!id) {
      current_ += " (none)";
      return;
    }
    const Row row = *db().queryFirst("SELECT fixed_expense_id, date FROM expenses WHERE id = ?", {*id});
    try {
      if (ExpenseDataSource(helper(), clock()).remove(*id) == 1) {
        const QString fixedId = *row.value("fixed_expense_id").text();
        oracle_.paymentDeleted(fixedId, sim::monthOf(*row.value("date").integer()));
        current_ = QString("pc deletes the payment of %1 for %2").arg(fixedId).arg(sim::monthOf(*row.value("date").integer()));
      }
    } catch (...) {
      current_ += " (refused)";
    }
  }
  void startJob() {
    job_ = std::make_unique<Job>();
    job_->owner = user_;
    job_->number = ++jobs_;
    job_->rows = between(100, 300);
    job_->startSeq = oracle_.seq;
    job_->startedAt = now_;
    job_->gate = std::make_unique<test::CommitGate>(db());
    current_ = QString("pc starts a bulk save of %1 rows (j%2) as %3").arg(job_->rows).arg(job_->number).arg(sim::who(user_));
    BulkSaveJob bulk;
    for (int i = 0; i < job_->rows; ++i) {
      auto row = std::make_shared<BulkExpenseRow>();
      row->date = now_.toLocalTime().date().toString(Qt::ISODate);
      row->amount = QString::number(1000 + i);
      row->store = QString("j%1x%2#0").arg(job_->number).arg(i);
      row->categoryId = "food";
      bulk.rows.push_back(row);
    }
    bulk.repository = container().read(expenseRepositoryProvider);
    bulk.database = container().read(expenseDatabaseProvider);
    bulk.longOperations = container().read(longOperationGuardProvider);
    bulk.categories = expenseDatabase().getAllCategories();
    bulk.clock = clock();
    bulk.progress = [](int) {};
    bulk.shown = [] { return false; };
    // A few rows each turn of the event loop: the save still writes while the next steps run.
    bulk.pacing = ChunkPacing{std::chrono::hours(1), between(2, 10)};
    runGuarded(runJob(std::move(bulk), job_.get()));
  }
  static QCoro::Task<> runJob(BulkSaveJob bulk, Job* job) {
    const BulkSaveOutcome outcome = co_await saveBulkRows(std::move(bulk));
    job->saved = outcome.saved;
    job->done = true;
  }
  void commitJob() {
    current_ = QString("the bulk save j%1 commits").arg(job_->number);
    job_->gate->release();
    EXPECT_TRUE(test::waitUntil([&] { return job_->done; }));
    for (int i = 0; i < job_->rows && job_->saved == job_->rows; ++i) {
      const QString tag = QString("j%1x%2").arg(job_->number).arg(i);
      oracle_.record("expenses", tag, job_->owner, Change{true, tag + "#0", 1000 + i, true, job_->startedAt, oracle_.seq, true});
    }
    if (job_->saved != job_->rows) current_ += QString(" (%1 of %2 saved)").arg(job_->saved).arg(job_->rows);
    job_->gate.reset();
  }

  // --- The phone of either account, its clock ahead or behind ---
  void phone() {
    const char* user = between(0, 9) < 7 ? kUser : kOtherUser;
    const QDateTime stamp = now_.addSecs(between(-600, 600));
    static const QStringList tables = {"sync_expenses", "sync_categories", "sync_fixed_expenses"};
    const QString table = tables[between(0, 2)];
    std::vector<QJsonObject> live;
    for (const QJsonValue& row : double_.tableRows(table)) {
      const QJsonObject o = row.toObject();
      // Not a payment (the first table took a row without the column for one too: fixed
      // expenses, categories and the phone's own expenses were never changed).
      const bool payment = table_ >= 2 ? !o["fixed_expense_id"].toString().isEmpty() : !o["fixed_expense_id"].isNull();
      if (o["user_id"].toString() == user && o["deleted_at"].isNull() && oracle_.knows(sim::tagOf(sim::cloudLabel(table, o))) && !payment)
        live.push_back(o);
    }
    const int what = live.empty() ? 0 : between(0, 2);
    const QString at = stamp.toUTC().toString(Qt::ISODateWithMs);
    QJsonObject row;
    QString saw;
    if (what == 0) {
      const QString tag = oracle_.newTag(table == "sync_expenses" ? "pe" : table == "sync_categories" ? "pc" : "pf");
      row = sim::phoneRow(table, user, "p-" + tag, tag + "#0", between(1, 99) * 1000, at, between(1, 28));
    } else {
      row = live[size_t(between(0, int(live.size()) - 1))];
      saw = sim::changeOf(table, row, {}, 0).text();
      row.remove("sync_version");
      row["updated_at"] = at;
      const QString label = sim::cloudLabel(table, row);
      if (what == 1) {
        sim::setCloudLabel(table, row, oracle_.nextLabel(label));
        if (table != "sync_categories") row["amount"] = between(1, 99) * 1000;
        if (table == "sync_fixed_expenses" && between(0, 2) == 0) row["is_active"] = !sim::isTrue(row["is_active"]);
      } else {
        row["deleted_at"] = at;
      }
    }
    sync_.write(table, {row});
    Change change = sim::changeOf(table, row, stamp, oracle_.seq);
    change.saw = saw;
    change.version = sim::versionOf(double_, table, row["cloud_id"].toString());
    oracle_.record(sim::localTable(table), sim::tagOf(change.label), user, change);
    current_ = QString("phone of %1 (clock %2 s) %3 %4 in %5")
                   .arg(sim::who(user))
                   .arg(now_.secsTo(stamp))
                   .arg(what == 0 ? "saves" : what == 1 ? "edits" : "deletes", change.label, table);
  }
  // The phone registers the month's payments of its account's fixed expenses that the backend
  // does not show registered yet.
  void phoneRegisters() { phoneRegistersFor(between(0, 9) < 7 ? kUser : kOtherUser); }
  void phoneRegistersFor(const QString& user) {
    const int month = monthNow();
    int count = 0;
    for (const QJsonValue& value : double_.tableRows("sync_fixed_expenses")) {
      QJsonObject f = value.toObject();
      if (f["user_id"].toString() != user || !f["deleted_at"].isNull() || !sim::isTrue(f["is_active"]) ||
          f["last_registered_month"].toInt() >= month)
        continue;
      const QString at = now_.toUTC().toString(Qt::ISODateWithMs);
      const QString fixedId = f["cloud_id"].toString();
      QJsonObject payment = sim::phoneRow("sync_expenses", user, QString("pay-%1-%2-%3").arg(fixedId).arg(month).arg(oracle_.seq),
                                          f["name"].toString(), f["amount"].toInteger(), at, 1);
      payment["is_fixed_expense"] = true;
      payment["fixed_expense_id"] = fixedId;
      payment["date"] = calendar::localDateTime(month / 100, month % 100, f["payment_day"].toInt()).toMSecsSinceEpoch();
      f.remove("sync_version");
      f["last_registered_month"] = month;
      f["updated_at"] = at;
      sync_.write("sync_expenses", {payment});
      sync_.write("sync_fixed_expenses", {f});
      oracle_.phoneRegistered(fixedId, month);
      Change change = sim::changeOf("sync_fixed_expenses", f, now_, oracle_.seq);
      change.saw = change.text();  // the month's registration changes none of what the text shows
      oracle_.record("fixed_expenses", sim::tagOf(change.label), user, change);
      ++count;
    }
    current_ = QString("phone of %1 registers %2 payments of %3").arg(sim::who(user)).arg(count).arg(month);
  }

  // --- Pulls ---
  void pullIncremental() {
    current_ = "pc pulls (incremental)";
    startPull(false, false);
  }
  void pullFull() {
    current_ = "pc pulls (full)";
    startPull(true, false);
  }
  // A session's start: its first pull, and the dashboard's housekeeping as the window opens.
  void startFirstPull() {
    startPull(false, true);
    registerMonth();
  }
  void startPull(bool full, bool first) {
    auto run = std::make_shared<PullRun>();
    run->first = first;
    run->startSeq = oracle_.seq;
    run->user = user_;
    oracle_.pullStarts();
    pull_ = run;
    pulls_.push_back(run);
    SyncService& service = container().read(syncServiceProvider.notifier);
    if (first) service.setSessionActive(true);
    runGuarded(runPull(&service, QPointer<ProviderContainer>(&container()), generation_, full, first, run, this));
  }
  static QCoro::Task<> runPull(SyncService* service, QPointer<ProviderContainer> container, int generation, bool full,
                               bool first, std::shared_ptr<PullRun> run, SyncSimulation* sim) {
    Result<SyncResult> result = Result<SyncResult>::failure("not run");
    if (first) {
      result = co_await service->smartPull();
    } else if (full) {
      result = co_await service->fullPull();
    } else {
      result = co_await service->syncNow();
    }
    run->done = true;
    if (!container || generation != sim->generation_) co_return;
    sim->pullEnded(*run, result);
  }
  // The pull's end as the oracle sees it (the service itself folds the month's duplicates).
  void pullEnded(PullRun& run, const Result<SyncResult>& result) {
    if (result.isFailure()) {
      log_ << QString("   the pull ended: %1").arg(result.message());
      return;
    }
    const SyncResult& pulled = result.data();
    log_ << QString("   the pull ended: %1 pulled, failed %2").arg(pulled.pulled).arg(pulled.failedTableNames.join(","));
    run.wholeTables = !pulled.failedTableNames.contains("expenses") && !pulled.failedTableNames.contains("fixed_expenses");
    if (run.wholeTables) oracle_.pcPulled(run.user, run.startSeq);
    oracle_.pcPulledTables(run.user, run.startSeq, pulled.failedTableNames);
  }

  // --- Faults of the backend ---
  QString anyTable() {
    static const QStringList tables = {"sync_expenses", "sync_categories", "sync_fixed_expenses"};
    return "/rest/v1/" + tables[between(0, 2)];
  }
  void failReads() {
    const QString path = anyTable();
    const int times = between(1, 3);
    double_.failReadsNext(path, 500, times);
    current_ = QString("the next %1 reads of %2 fail").arg(times).arg(path);
  }
  void hangReads() {
    const QString path = anyTable();
    double_.holdRequestNext(path, 1, "GET");
    current_ = QString("the next read of %1 hangs").arg(path);
  }
  void failUploads() {
    const QString path = anyTable();
    double_.failNext(path, 500, {}, between(1, 2));
    current_ = QString("the next uploads of %1 fail").arg(path);
  }
  void hangUploads() {
    const QString path = anyTable();
    double_.holdNext(path);
    current_ = QString("the next upload of %1 is done but its answer hangs").arg(path);
  }
  void holdUploadWhole() {
    const QString path = anyTable();
    double_.holdRequestNext(path, 1, "POST");
    current_ = QString("the next upload of %1 hangs on its way").arg(path);
  }
  void timeOut() {
    tellOracleOfGiveUps();
    current_ = QString("the client gives up on %1 held requests").arg(giveUpOnHeld());
  }
  // The oracle's side of a give-up, told before the client gives up on the held requests
  // (giveUpOnHeld): those whose work the backend did leave their rows marked unsent.
  void tellOracleOfGiveUps() {
    for (const DoubleCall& call : double_.heldAnswers()) {
      oracle_.gaveUp(call);
      oracle_.readUnheard(call);
    }
    for (const DoubleCall& call : double_.heldRequests()) oracle_.gaveUpOnItsWay(call);
  }
  void landLate() {
    const QList<DoubleCall> landing = double_.heldRequests();
    current_ = QString("%1 requests the client gave up on reach the backend").arg(double_.releaseHeld());
    for (const DoubleCall& call : landing) {
      oracle_.landed(call, double_);
      oracle_.tookUpload(call, double_);
      oracle_.readUnheard(call);  // a read answered to nobody
    }
  }

  // --- The process and the session ---
  void kill() {
    current_ = QString("the program is killed and started again%1").arg(anyPullRunning() ? " while a pull runs" : "");
    ++generation_;
    oracle_.processStarted();
    // Nothing of the killed process is answered: each request it still makes fails. A pull still on
    // its way outlives its ledger, which closes under it as a killed process leaves it; when its
    // requests end it ends without that ledger, and nothing of it reaches the next process.
    const std::weak_ptr<SyncPushService> last = container().read(syncPushServiceProvider);
    tellOracleOfGiveUps();
    closeWindow();
    container_.reset();
    EXPECT_TRUE(test::waitUntil([&] {
      giveUpOnHeld();
      return last.expired();
    }));
    startProcess();
    container().read(syncServiceProvider.notifier).setEarlierPullWait(std::chrono::milliseconds(100));
    holdRegistration();
    if (session_ == Session::active) startFirstPull();
  }
  // While no session is active the window holds the month's registration.
  void holdRegistration() {
    container().read(fixedExpenseRegistrationHoldProvider)->hold();
    oracle_.registrationHeld();
  }
  // A new process on the same ledger, its sync reaching the double as the signed-in user.
  void startProcess() {
    BackendClient* client = client_.get();
    resetLedger({clockProvider.overrideWithValue(clock()), sessionOverride(), preferencesOverride(), windowSyncOverride(),
                 backendClientProvider.overrideWith([client](Ref&) {
                   return std::shared_ptr<BackendClient>(client, [](BackendClient*) {});
                 })});
    pushService().setCloud(std::make_shared<SyncCloudDataSource>(client, clock()));
    openWindow();
  }
  void signOut() {
    current_ = QString("the user signs %1 out%2").arg(sim::who(user_), pullRunning() ? " while a pull runs" : "");
    container().read(syncServiceProvider.notifier).setSessionActive(false);
    test::await(client_->auth().signOut());
    session_ = Session::out;
    followSession();
    holdRegistration();
  }
  void signInAgain() {
    const char* user = between(0, 1) == 0 ? kOtherUser : kUser;
    current_ = QString("%1 signs in").arg(sim::who(user));
    signInAs(user);
  }
  void signInAs(const QString& user) {
    holdRegistration();
    signIn(user == kUser ? kUser : kOtherUser);
    user_ = user;
    session_ = Session::active;
    followSession(true);
    startFirstPull();
  }
  void pairAgain() {
    current_ = QString("the lapsed session of %1 is paired again").arg(sim::who(user_));
    holdRegistration();
    session_ = Session::active;
    followSession(true);
    startFirstPull();
  }
  void moveClock() {
    const QDateTime local = now_.toLocalTime();
    const int what = between(0, 2);
    if (what == 0) {
      now_ = QDateTime(local.date().addDays(1), QTime(0, 0, 5));
      current_ = "the clock passes midnight";
    } else if (what == 1) {
      now_ = QDateTime(calendar::monthStart(local.date(), 1), QTime(0, 0, 5));
      current_ = "the clock passes a month's start";
    } else {
      now_ = now_.addSecs(3660);
      current_ = "the clock passes the session's hour";
      if (session_ == Session::active) lapse();
    }
    current_ += " (" + now_.toLocalTime().toString("yyyy-MM-dd HH:mm") + ")";
    enterDay(local);
    // The window's day watch sees the new date (nothing while the registration is held).
    if (local.date() != now_.toLocalTime().date()) dayWatchTimerEnds();
  }

  // --- Waiting ---
  // Runs the event loop until what runs has ended or waits on something only a later step lets go
  // (a held request, the held commit of a long job); a long job goes on meanwhile. A request the
  // double does not hold is answered at once, and the program takes its answer before the next
  // step: the backend answers a read, and the phone writes in the milliseconds its answer travels
  // back, only as it may write while any request is on its way.
  // Every request the client has on its way waits on an answer the double holds, or behind them:
  // Qt sends at most six requests to one host at once, the others wait behind held ones.
  bool answersTaken() const {
    constexpr int kConnectionsPerHost = 6;
    const int held = double_.heldAnswersWaiting();
    return client_->requestsInFlight() <= held || held >= kConnectionsPerHost;
  }
  void settleAll() {
    const auto jobHeld = [&] { return job_ && job_->gate && job_->gate->entered(); };
    const auto answersTaken = [&] { return this->answersTaken(); };
    const auto blocked = [&] { return double_.heldReplies() > 0 || jobHeld(); };
    // A pull that wrote rows ends once the ledger's worker has switched the ledger back to the
    // rollback journal, the long-operation guard held meanwhile: that ends by itself whatever the
    // double holds, so it is waited for, not left to end in whichever later step the machine's load
    // lets it. While a long job runs (it holds the guard too) the switch waits for the job's end.
    const auto ledgerWorks = [&] { return !jobRunning() && container().read(longOperationGuardProvider)->isBusy(); };
    // What the push still has on its way waits for the requests the double holds: each of its
    // requests in flight is one of them (a request not held goes on, and the next step waits for it).
    // The push's requests are its writes and its reads of rows by id before a write that waited;
    // a pull reads in the order of the versions.
    const auto pushHeld = [&] {
      const QList<DoubleCall> awaited = double_.heldAwaited();
      const auto ofPush = std::count_if(awaited.begin(), awaited.end(), [](const DoubleCall& call) {
        return call.method != "GET" || call.queryValue("order").isEmpty();
      });
      return double_.heldReplies() > 0 && pushService().requestsInFlight() <= ofPush;
    };
    const auto quiet = [&] {
      const bool pullQuiet = !pullRunning() || (blocked() && !ledgerWorks());
      // A pull holds what the push has of the tables it has not brought down yet; what it let go
      // goes meanwhile.
      const bool pushQuiet = (pushService().pendingRows() == 0 && pushService().deletesUnderWay() == 0) || pushHeld() ||
                             jobHeld() || (pullRunning() && pushService().requestsInFlight() == 0) || !active();
      return pullQuiet && pushQuiet && answersTaken();
    };
    for (int round = 0; round < 5; ++round) {
      EXPECT_TRUE(test::waitUntil(quiet, std::chrono::seconds(60)))
          << "the simulation did not settle: " << current_.toStdString() << "; a pull runs: " << pullRunning()
          << ", rows to send: " << pushService().pendingRows() << ", the write turn taken: " << db().writeTurnTaken()
          << ", writers waiting for it: " << db().turnWaiterCount();
      const qsizetype requests = double_.requests().size();
      for (int turn = 0; turn < 10; ++turn) test::nextTurn();
      if (quiet() && requests == double_.requests().size()) return;
    }
  }
  void liftFaults() {
    double_.clearFaults();
    // The held answers are cut: the client gives up on them as on any other.
    tellOracleOfGiveUps();
    giveUpOnHeld();
    if (!double_.heldRequests().isEmpty()) landLate();
    if (jobRunning()) commitJob();
    EXPECT_TRUE(test::waitUntil([&] { return !anyPullRunning(); }));
    settleAll();
  }
  // The account's session starts again (a start of the program when it is the one active), as
  // a user's next day would begin, so that the month is registered in its own session; then it
  // pulls until nothing is left to send.
  void syncAccountUntilQuiet(const QString& user) {
    if (session_ == Session::active && user_ == user) {
      kill();
    } else {
      if (session_ != Session::out) signOut();
      signInAs(user);
    }
    log_ << "   " + current_;
    ASSERT_TRUE(test::waitUntil([&] { return pull_->done; }));
    settleAll();
    for (int pulls = 0; pulls < 6; ++pulls) {
      startPull(false, false);
      ASSERT_TRUE(test::waitUntil([&] { return pull_->done; }));
      settleAll();
      if (localCount("expenses", "is_dirty = 1") + localCount("categories", "is_dirty = 1") +
              localCount("fixed_expenses", "is_dirty = 1") == 0 && pushService().pendingRows() == 0)
        break;
    }
  }

  // --- Helpers ---
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  int monthNow() const { return calendar::yearMonth(now_.toLocalTime().date()); }
  // A live row of `table` (its rowid) that the simulation made and the signed-in account owns.
  std::optional<qint64> pickLocal(const QString& table, const QString& labelColumn, const QString& where = "1") {
    std::vector<qint64> rows;
    for (const Row& row : db().query(QString("SELECT rowid AS r, %1 AS label FROM %2 WHERE deleted_at IS NULL AND %3 "
                                             "ORDER BY rowid")
                                         .arg(labelColumn, table, where))) {
      const QString label = row.value("label").text().value_or(QString());
      const QString owner = labelColumn == "fixed_expense_id" ? oracle_.fixedOwner(label) : oracle_.owner(sim::tagOf(label));
      if (owner == user_) rows.push_back(*row.value("r").integer());
    }
    if (rows.empty()) return std::nullopt;
    return rows[size_t(between(0, int(rows.size()) - 1))];
  }
  // The requests the backend took since the last look, as the oracle sees them land.
  void noteArrivals() {
    for (const QList<DoubleCall>& calls = double_.requests(); requestsSeen_ < calls.size(); ++requestsSeen_) {
      oracle_.tookUpload(calls[requestsSeen_], double_);
    }
  }
  void remember(const QString& table, const QString& tag, bool live, const QString& label, qint64 amount, bool isActive,
                const char* verb) {
    oracle_.record(table, tag, user_, Change{live, label, amount, isActive, now_, oracle_.seq, true});
    current_ = QString("pc of %1 %2 %3 in %4").arg(sim::who(user_), verb, label, table);
  }

  quint64 seed_;
  int table_;
  std::mt19937_64 random_;
  Oracle oracle_;
  QStringList log_;
  QString current_;
  QString user_;
  Session session_ = Session::out;
  std::shared_ptr<PullRun> pull_;
  std::vector<std::shared_ptr<PullRun>> pulls_;
  std::unique_ptr<Job> job_;
  int jobs_ = 0;
  int generation_ = 0;
  qsizetype requestsSeen_ = 0;
};

const std::vector<SyncSimulation::Step>& SyncSimulation::steps() {
  using S = SyncSimulation;
  static const std::vector<Step> table = {
      {"pc expense", 14, &S::userAtPc, &S::pcExpense},
      {"pc category", 4, &S::userAtPc, &S::pcCategory},
      {"pc fixed expense", 5, &S::userAtPc, &S::pcFixed},
      {"pc deletes a payment", 2, &S::userAtPc, &S::pcDeletePayment},
      {"long job starts", 2, &S::canStartJob, &S::startJob},
      {"long job commits", 4, &S::jobRunning, &S::commitJob},
      {"phone writes", 14, &S::always, &S::phone},
      {"phone registers", 3, &S::always, &S::phoneRegisters},
      {"incremental pull", 6, &S::canPull, &S::pullIncremental},
      {"full pull", 2, &S::canPull, &S::pullFull},
      {"reads fail", 2, &S::always, &S::failReads},
      {"reads hang", 2, &S::always, &S::hangReads},
      {"uploads fail", 2, &S::always, &S::failUploads},
      {"uploads hang", 2, &S::always, &S::hangUploads},
      {"uploads held on their way", 2, &S::always, &S::holdUploadWhole},
      {"the client gives up", 4, &S::somethingHeld, &S::timeOut},
      {"late requests land", 3, &S::somethingHeldWhole, &S::landLate},
      {"kill and restart", 2, &S::canKill, &S::kill},
      {"sign out", 3, &S::canSignOut, &S::signOut},
      {"sign in", 4, &S::canSignIn, &S::signInAgain},
      {"pair again", 3, &S::lapsed, &S::pairAgain},
      {"clock moves", 4, &S::always, &S::moveClock},
      {"the month's last evening", 2, &S::always, &S::monthsLastEvening, 2},
      {"wake after midnight", 2, &S::always, &S::wake, 2},
      {"phone moves a payment", 2, &S::always, &S::phoneMovesPayment, 2},
      {"phone saves many", 1, &S::always, &S::phoneSavesMany, 2},
      {"pull across a long job", 2, &S::canPullAcrossAJob, &S::pullWithAJobBetweenChunks, 2},
      {"settings around a switch", 1, &S::canStartJob, &S::settingsAroundASwitch, 2},
  };
  return table;
}

class SyncSimulationTest : public ::testing::TestWithParam<SimulatedRun> {};

// Each seed: its steps, the faults lifted, every account synced, and (a)–(f) of
// sync_simulation_checks.h hold.
TEST_P(SyncSimulationTest, EveryOrderOfEventsEndsWithBothSidesWhole) {
  struct Run : SyncSimulation {
    explicit Run(const SimulatedRun& run) : SyncSimulation(run.seed, run.table) {}
    void TestBody() override {}
    using SyncSimulation::finish;
    using SyncSimulation::report;
    using SyncSimulation::run;
  } run(GetParam());
  run.run(GetParam().steps);
  const QStringList broken = run.finish();
  if (!broken.isEmpty()) {
    std::printf("SIMULATION FAILED: seed %llu\n", static_cast<unsigned long long>(GetParam().seed));
    ADD_FAILURE() << run.report(broken).toStdString();
  }
}

std::string nameOf(const ::testing::TestParamInfo<SimulatedRun>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Seeds, SyncSimulationTest, ::testing::ValuesIn(simulatedSeeds()), nameOf);

INSTANTIATE_TEST_SUITE_P(Found, SyncSimulationTest, ::testing::ValuesIn(keptRuns()), nameOf);

}  // namespace
}  // namespace brumelo
