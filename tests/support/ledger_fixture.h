#pragma once
// A fresh expense_database.db per test in a temporary application-support folder, a push
// service with its session flag off, and a backend double that records what reaches it.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <vector>

#include "data/database_helper.h"
#include "data/expense_database.h"
#include "features/sync/data/sync_push_service.h"
#include "services/category_service.h"
#include "support/temp_folder.h"

namespace brumelo::test {

class RecordingPushBackend : public SyncPushBackend {
 public:
  struct Call {
    QString backendTable;
    Row row;          // the upserted row (empty for a delete)
    QString cloudId;  // the deleted cloud id (empty for an upsert)
    bool isDelete = false;
  };

  QCoro::Task<> upsert(QString backendTable, Row row) override {
    calls.push_back({backendTable, row, {}, false});
    co_return;
  }
  QCoro::Task<> markDeleted(QString backendTable, QString cloudId) override {
    calls.push_back({backendTable, {}, cloudId, true});
    co_return;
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

  std::vector<Call> calls;
};

class LedgerTest : public ::testing::Test {
 protected:
  // New files are seeded in English unless a test sets another locale before the first open.
  LedgerTest() : previousLocale_(qgetenv("LC_ALL")) {
    qputenv("LC_ALL", "en_US.UTF-8");
    resetLedger();
  }
  ~LedgerTest() override {
    resetLedger();
    qputenv("LC_ALL", previousLocale_);
  }

  static void resetLedger() {
    ExpenseDatabase::resetForTesting();
    CategoryService::resetForTesting();
    SyncPushService::instance().setSessionActive(false);
    SyncPushService::instance().setBackend(nullptr);
  }

  Database& db() { return ExpenseDatabase::instance().database(); }

  // Turns the session on and records every push from here on.
  std::shared_ptr<RecordingPushBackend> recordPushes() {
    auto backend = std::make_shared<RecordingPushBackend>();
    SyncPushService::instance().setBackend(backend);
    SyncPushService::instance().setSessionActive(true);
    return backend;
  }

  QByteArray previousLocale_;
  TempAppSupport support_;
};

}  // namespace brumelo::test
