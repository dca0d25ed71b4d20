// A full pull of 10,000 expenses from the backend double on loopback, beside insertAll of the same
// rows into the same kind of ledger, both starting from an empty expense table, and beside the
// same pull with the main window open on the dashboard (offscreen), whose screens follow the
// ledger's commits; and the push of the same 10,000 rows up to the double. The pull and the push report their peak memory. The double serves
// from a thread of its own, as a real server would from its own machine, so the client's thread
// does only the client's work.
#include <benchmark/benchmark.h>

#include <QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

#include "backend_double.h"
#include "core/backend/backend_client.h"
#include "core/backend/credential_store.h"
#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/provider_container.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/account/data/desktop_session_entity.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "data/database_helper.h"
#include "data/expense_database.h"
#include "data/write_ahead_scope.h"
#include "features/expense/data/expense_data_source.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/data/sync_repository.h"
#include "features/sync/data/sync_table.h"
#include "models/expense.h"
#include "peak_memory.h"
#include "sync_double.h"

namespace brumelo {
namespace {

constexpr int kRows = 10000;
constexpr auto kUser = "8d0f6b2e-0000-4000-8000-000000000001";

class MemoryStore : public CredentialStore {
 public:
  QCoro::Task<std::optional<QByteArray>> read(QString key) override {
    if (!secrets_.contains(key)) co_return std::nullopt;
    co_return secrets_.value(key);
  }
  QCoro::Task<> write(QString key, QByteArray secret) override {
    secrets_.insert(key, secret);
    co_return;
  }
  QCoro::Task<> remove(QString key) override {
    secrets_.remove(key);
    co_return;
  }

 private:
  QHash<QString, QByteArray> secrets_;
};

// Runs the event loop until the task ends (QCoro::waitFor needs a default-constructible
// result).
template <class T>
T awaitTask(QCoro::Task<T> task) {
  std::optional<T> result;
  QEventLoop loop;
  auto runner = [&]() -> QCoro::Task<> {
    result.emplace(co_await std::move(task));
    loop.quit();
  };
  auto running = runner();
  if (!result) loop.exec();
  return std::move(*result);
}

// A ledger of its own, the double holding the same rows as sync_expenses, a signed-in client.
class PullWorld {
 public:
  static PullWorld& instance() {
    static PullWorld world;
    return world;
  }

  Database& db() { return helper_->database(); }
  const std::vector<Expense>& expenses() const { return expenses_; }
  ExpenseDataSource& source() { return *source_; }
  SyncRepository& repository() { return *repository_; }
  SyncCloudDataSource& cloud() { return *cloud_; }
  SyncLocalDataSource& local() { return *local_; }
  BackendClient* client() { return client_.get(); }

  // Runs `work` on the double's thread and waits for it.
  template <class Work>
  void onServerThread(Work work) {
    QMetaObject::invokeMethod(&double_, std::move(work), Qt::BlockingQueuedConnection);
  }
  DoubleTable& cloudTable() { return *double_.findTable(QStringLiteral("sync_expenses")); }

  ~PullWorld() {
    QThread* main = QThread::currentThread();
    onServerThread([this, main] { double_.moveToThread(main); });
    serverThread_.quit();
    serverThread_.wait();
  }

  const QTemporaryDir& folder() const { return dir_; }

  void emptyLedger() {
    db().execute(QStringLiteral("DELETE FROM expenses"));
    db().execute(QStringLiteral("DELETE FROM sync_meta"));
  }

 private:
  PullWorld() {
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
    database_ = std::make_shared<ExpenseDatabase>();
    helper_ = std::make_shared<DatabaseHelper>(database_);
    source_ = std::make_unique<ExpenseDataSource>(*helper_, systemClock());

    // This month's expenses, which the dashboard reads.
    const QDate today = QDate::currentDate();
    const qint64 from = calendar::localDateTime(today.year(), today.month(), 1).toMSecsSinceEpoch();
    QJsonArray cloudRows;
    const SyncTable table = *findSyncTable(QStringLiteral("expenses"));
    for (int i = 0; i < kRows; ++i) {
      Expense e;
      e.store = QStringLiteral("가게 %1").arg(i % 500);
      e.amount = 1000 + i % 997;
      e.categoryId = QStringLiteral("food");
      e.date = from + qint64(i) * 60000;
      if (i % 4 == 0) e.memo = QStringLiteral("메모");
      if (i % 5 == 0) e.items = std::vector<PurchaseItem>{PurchaseItem::make("우유", 2500, 2)};
      e.createdAt = calendar::localDateTime(2025, 1, 1);
      e.updatedAt = e.createdAt;
      expenses_.push_back(e);
      Row cloud = sync_rows::toCloudRow(table, e.toMap());
      QJsonObject object = sync_rows::rowToJson(cloud);
      object.insert(QStringLiteral("user_id"), QString::fromLatin1(kUser));
      object.insert(QStringLiteral("sync_version"), i + 1);
      cloudRows.append(object);
    }
    double_.addUser({QString::fromLatin1(kUser), QStringLiteral("kim@example.com"), {}, {}});
    double_.start();
    sync_.seed(QStringLiteral("sync_expenses"), cloudRows);
    const QString code = double_.issueAuthCode(QString::fromLatin1(kUser));
    // From here on the double is touched only on its own thread.
    double_.moveToThread(&serverThread_);
    serverThread_.start();

    BackendClient::Options options;
    options.credentials = std::make_shared<MemoryStore>();
    options.clock = systemClock();
    client_ = std::make_unique<BackendClient>(BackendConfig{double_.url(), double_.publishableKey()}, options);
    QCoro::waitFor(client_->start());
    QCoro::waitFor(client_->auth().exchangeCodeForSession(code));

    local_ = std::make_shared<SyncLocalDataSource>([this]() -> Database& { return db(); }, systemClock());
    cloud_ = std::make_shared<SyncCloudDataSource>(client_.get(), systemClock());
    repository_ = std::make_unique<SyncRepository>(local_, cloud_, systemClock());
  }

  QTemporaryDir dir_;
  std::shared_ptr<ExpenseDatabase> database_;
  std::shared_ptr<DatabaseHelper> helper_;
  std::unique_ptr<ExpenseDataSource> source_;
  std::vector<Expense> expenses_;
  QThread serverThread_;
  BackendDouble double_;
  SyncDouble sync_{double_};
  std::unique_ptr<BackendClient> client_;
  std::shared_ptr<SyncLocalDataSource> local_;
  std::shared_ptr<SyncCloudDataSource> cloud_;
  std::unique_ptr<SyncRepository> repository_;
};

// One full pull into the emptied ledger, timed, with its peak memory; `settle` runs untimed once
// the ledger is empty.
template <class Settle>
void timeFullPull(benchmark::State& state, PullWorld& world, Settle settle) {
  state.PauseTiming();
  world.emptyLedger();
  settle();
  bench::resetPeak();
  const long base = bench::statusKb("VmRSS:");
  state.ResumeTiming();
  const Result<SyncResult> result = awaitTask(world.repository().pullAll());
  state.PauseTiming();
  if (!result.isSuccess() || result.data().pulled != kRows) state.SkipWithError("the pull did not write every row");
  state.counters["peak_growth_MB"] = double(bench::statusKb("VmHWM:") - base) / 1024.0;
  state.ResumeTiming();
}

void BM_SyncPullAll10k(benchmark::State& state) {
  PullWorld& world = PullWorld::instance();
  for (auto _ : state) timeFullPull(state, world, [] {});
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SyncPullAll10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main window on the world's ledger, its session active from the start, showing the
// dashboard; the dashboard reads again whenever the ledger's commits move the data version.
class OpenWindow {
 public:
  explicit OpenWindow(PullWorld& world)
      : prefs_(std::make_shared<PreferenceStore>(world.folder().filePath(QStringLiteral("window_prefs.json")))) {
    auto session = std::make_shared<DesktopSessionEntity>();
    session->id = QStringLiteral("1");
    session->expiresAt = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(prefs_),
        desktopSessionViewModelProvider.overrideWithValue(
            std::make_shared<DesktopSessionViewModel>(desktop_session::Active{std::move(session)}))});
    app_ = std::make_unique<BrumeloDesktopApp>(*container_, BrumeloDesktopApp::defaultScreens());
    app_->resize(1200, 800);
    app_->show();
    settle();
  }
  ~OpenWindow() {
    app_.reset();
    container_.reset();
  }

  bool dashboardLoaded() {
    return container_->read(dashboardViewModelProvider).as<DashboardUiState::Loaded>() != nullptr;
  }
  // Runs the event loop until the dashboard has loaded and nothing came for a while (outside the
  // timing: what the last change started).
  void settle() {
    QElapsedTimer quiet;
    quiet.start();
    for (QElapsedTimer all; !all.isValid() || all.elapsed() < 10000;) {
      if (!all.isValid()) all.start();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!dashboardLoaded()) quiet.restart();
      if (quiet.elapsed() > 300) return;
    }
  }

 private:
  std::shared_ptr<PreferenceStore> prefs_;
  std::unique_ptr<ProviderContainer> container_;
  std::unique_ptr<BrumeloDesktopApp> app_;
};

void BM_SyncPullAll10kWindowOpen(benchmark::State& state) {
  PullWorld& world = PullWorld::instance();
  OpenWindow window(world);
  for (auto _ : state) {
    timeFullPull(state, world, [&window] { window.settle(); });
    state.PauseTiming();
    window.settle();
    if (!window.dashboardLoaded()) state.SkipWithError("the dashboard did not load");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SyncPullAll10kWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The double's serving alone, on its thread: the pages of the full read selected and written as
// JSON, without HTTP, up to the empty page that ends the read.
void BM_SyncPullServe10k(benchmark::State& state) {
  PullWorld& world = PullWorld::instance();
  const DoubleTable& table = world.cloudTable();
  for (auto _ : state) {
    int pages = 0;
    world.onServerThread([&] {
      for (int offset = 0;; offset += SyncDouble::kMaxRowsPerRead) {
        DoubleQuery query;
        DoubleQuery::parse({{QStringLiteral("select"), QStringLiteral("*")},
                            {QStringLiteral("user_id"), QStringLiteral("eq.") + QString::fromLatin1(kUser)},
                            {QStringLiteral("deleted_at"), QStringLiteral("is.null")},
                            {QStringLiteral("order"), QStringLiteral("sync_version.asc")}},
                           QByteArray::number(offset) + '-' + QByteArray::number(offset + 999), query);
        const QByteArray body = table.selectJson(query);
        if (body == "[]") break;
        ++pages;
      }
    });
    if (pages != kRows / SyncDouble::kMaxRowsPerRead) state.SkipWithError("the double did not serve every row");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SyncPullServe10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pull's read: the double serving its JSON pages on loopback and their parsing into rows.
void BM_SyncPullFetch10k(benchmark::State& state) {
  PullWorld& world = PullWorld::instance();
  for (auto _ : state) {
    const QList<Row> rows = awaitTask(world.cloud().getAllRows(QStringLiteral("sync_expenses")));
    if (rows.size() != kRows) state.SkipWithError("the read did not return every row");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SyncPullFetch10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pull's local write alone, the part that compares with insertAll: already fetched rows in
// chunks of their own transactions, the ledger in write-ahead mode as the pull holds it.
void BM_SyncPullLocalWrite10k(benchmark::State& state) {
  PullWorld& world = PullWorld::instance();
  const SyncTable table = *findSyncTable(QStringLiteral("expenses"));
  QList<Row> local;
  for (const Row& row : awaitTask(world.cloud().getAllRows(table.cloudTable)))
    local.append(sync_rows::cloudToLocal(table, row));
  for (auto _ : state) {
    state.PauseTiming();
    world.emptyLedger();
    QList<Row> rows = local;
    state.ResumeTiming();
    auto writeAhead = world.local().holdWriteAhead();
    const int written = awaitTask(world.local().upsertByCloudId(table.localTable, table.needsCloudId, std::move(rows)));
    if (writeAhead) awaitTask(writeAhead->finish());
    if (written != kRows) state.SkipWithError("the write did not write every row");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SyncPullLocalWrite10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SyncPullInsertAllBaseline10k(benchmark::State& state) {
  PullWorld& world = PullWorld::instance();
  for (auto _ : state) {
    state.PauseTiming();
    world.emptyLedger();
    state.ResumeTiming();
    benchmark::DoNotOptimize(world.source().insertAll(world.expenses()));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SyncPullInsertAllBaseline10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The push of the same 10,000 rows, each reported as a write is, up to the double on loopback,
// until every row holds its cloud id and is clean.
void BM_SyncPush10k(benchmark::State& state) {
  PullWorld& world = PullWorld::instance();
  auto push = std::make_shared<SyncPushService>([&world]() -> Database& { return world.db(); }, nullptr,
                                                systemClock());
  push->setCloud(std::make_shared<SyncCloudDataSource>(world.client(), systemClock()));
  push->setSessionActive(true);
  for (auto _ : state) {
    state.PauseTiming();
    world.emptyLedger();
    world.onServerThread([&world] { world.cloudTable().clear(); });
    world.source().insertAll(world.expenses());
    const std::vector<Row> rows = world.db().query(QStringLiteral("SELECT * FROM expenses"));
    bench::resetPeak();
    const long base = bench::statusKb("VmRSS:");
    state.ResumeTiming();
    for (const Row& row : rows) push->pushRow(QStringLiteral("expenses"), row);
    while (push->pendingRows() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state.PauseTiming();
    state.counters["peak_growth_MB"] = double(bench::statusKb("VmHWM:") - base) / 1024.0;
    const auto left = world.db().queryFirst(
        QStringLiteral("SELECT COUNT(*) AS n FROM expenses WHERE cloud_id IS NULL OR is_dirty <> 0"));
    qsizetype cloudRows = 0;
    world.onServerThread([&] { cloudRows = world.cloudTable().rows().size(); });
    if (left->value(QStringLiteral("n")).integer() != 0 || cloudRows != kRows)
      state.SkipWithError("the push did not bring every row up");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SyncPush10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace brumelo
