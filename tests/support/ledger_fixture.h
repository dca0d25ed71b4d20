#pragma once
// A fresh expense_database.db per test in a temporary application-support folder, a container
// whose push service (session flag off) hears the ledger's writes, and a backend double that
// records what reaches it.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <coroutine>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "core/providers/provider_container.h"
#include "data/data_providers.h"
#include "data/database_factory.h"
#include "core/clock.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "services/category_service.h"
#include "support/event_loop.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace brumelo::test {

// Holds the calls that reach it until release(), so that a test can change the ledger while a
// push is in flight.
class PushGate {
 public:
  void close() { closed_ = true; }
  void release() {
    closed_ = false;
    const auto waiting = std::exchange(waiting_, {});
    for (std::coroutine_handle<> call : waiting) call.resume();
  }
  size_t waiting() const { return waiting_.size(); }

  // What a call co_awaits (QCoro copies the awaiter, so it only points at the gate).
  struct Passage {
    PushGate* gate;
    bool await_ready() const noexcept { return !gate->closed_; }
    void await_suspend(std::coroutine_handle<> call) { gate->waiting_.push_back(call); }
    void await_resume() const noexcept {}
  };
  Passage pass() { return {this}; }

 private:
  bool closed_ = false;
  std::vector<std::coroutine_handle<>> waiting_;
};

class RecordingPushBackend : public SyncCloudDataSource {
 public:
  struct Call {
    QString backendTable;
    Row row;          // the upserted row (empty for a delete)
    QString cloudId;  // the deleted cloud id (empty for an upsert)
    bool isDelete = false;
  };

  RecordingPushBackend() : SyncCloudDataSource(nullptr, systemClock()) {}

  QString userId() const override { return QStringLiteral("user-1"); }
  std::optional<Reader> reader() const override { return Reader{userId(), 0}; }
  // It keeps no rows: a write compared with the backend's copy before it goes finds none.
  QCoro::Task<QList<Row>> readRows(QString, std::optional<QStringList>, Reader) override { co_return {}; }
  QCoro::Task<int> upsertRows(QString backendTable, QList<Row> rows) override {
    for (const Row& row : rows) calls.push_back({backendTable, row, {}, false});
    if (onCall) onCall();
    co_await gate.pass();
    co_return static_cast<int>(rows.size());
  }
  QCoro::Task<DeleteOutcome> softDelete(QString backendTable, QString cloudId, QDateTime = {}) override {
    calls.push_back({backendTable, {}, cloudId, true});
    if (onCall) onCall();
    co_await gate.pass();
    co_return DeleteOutcome::done;
  }
  QCoro::Task<std::optional<QJsonObject>> validateSession() override {
    ++validations;
    co_return validateAnswer;
  }

  std::vector<Call> upserts() const {
    std::vector<Call> out;
    for (const Call& c : calls) {
      if (!c.isDelete) out.push_back(c);
    }
    return out;
  }
  std::vector<Call> deletes() const {
    std::vector<Call> out;
    for (const Call& c : calls) {
      if (c.isDelete) out.push_back(c);
    }
    return out;
  }

  // The cloud ids live in `backendTable` after the calls, over those it held before them; of the
  // rows written, only those `counts` accepts (all without it).
  std::set<QString> liveAfter(const QString& backendTable, std::set<QString> live,
                              const std::function<bool(const Row&)>& counts = {}) const {
    for (const Call& call : calls) {
      if (call.backendTable != backendTable) continue;
      if (call.isDelete) {
        live.erase(call.cloudId);
        continue;
      }
      if (counts && !counts(call.row)) continue;
      const QString cloudId = call.row.value(QStringLiteral("cloud_id")).text().value_or(QString());
      if (call.row.value(QStringLiteral("deleted_at")).isNull())
        live.insert(cloudId);
      else
        live.erase(cloudId);
    }
    return live;
  }

  std::vector<Call> calls;
  int validations = 0;
  std::optional<QJsonObject> validateAnswer;  // none: the check failed
  // Runs as each call arrives.
  std::function<void()> onCall;
  PushGate gate;
};

class LedgerTest : public ::testing::Test {
 protected:
  // New files are seeded in English unless a test sets another locale before the first open.
  LedgerTest() { resetLedger(); }
  // What the push still sends when the test ends (an upload its last write started, the session
  // check after it) ends first, so none of it outlives the test: with the container gone, a push
  // fails at its next step (one waiting for the ledger's write turn is woken first, so the
  // connections are closed only after the wait).
  ~LedgerTest() override {
    std::weak_ptr<SyncPushService> push;
    if (container_ && container_->exists(syncPushServiceProvider)) push = container_->read(syncPushServiceProvider);
    container_.reset();
    EXPECT_TRUE(waitUntil([&] { return push.expired(); })) << "a push outlived the test";
    closeSharedDatabases();
  }

  // A new world: the next read opens the file again, as a new process would.
  void resetLedger(std::vector<Override> extra = {}) {
    container_.reset();
    closeSharedDatabases();
    extra.insert(extra.begin(), syncPushServiceAsWriteObserver());
    container_ = std::make_unique<ProviderContainer>(std::move(extra));
  }

  ProviderContainer& container() { return *container_; }
  ExpenseDatabase& expenseDatabase() { return *container_->read(expenseDatabaseProvider); }
  DatabaseHelper& helper() { return *container_->read(databaseHelperProvider); }
  CategoryService& categoryService() { return *container_->read(categoryServiceProvider); }
  SyncPushService& pushService() { return *container_->read(syncPushServiceProvider); }
  Database& db() { return expenseDatabase().database(); }

  // Turns the session on and records every push from here on.
  std::shared_ptr<RecordingPushBackend> recordPushes() {
    auto backend = std::make_shared<RecordingPushBackend>();
    pushService().setCloud(backend);
    pushService().setSessionActive(true);
    return backend;
  }

  ScopedEnv locale_{"LC_ALL", "en_US.UTF-8"};
  TempAppSupport support_;
  std::unique_ptr<ProviderContainer> container_;
};

}  // namespace brumelo::test
