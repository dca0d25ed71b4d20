#pragma once
// A fresh ledger, the backend double with its sync tables, and a client that signs in as one of
// two users; the cloud and local data sources and the repository over them.
#include <QJsonArray>
#include <QJsonObject>

#include "backend_double.h"
#include "core/backend/backend_client.h"
#include "core/backend/backend_fixture.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_repository.h"
#include "support/ledger_fixture.h"
#include "sync_double.h"

namespace brumelo::test {

class SyncTest : public LedgerTest {
 protected:
  static constexpr auto kUser = "8d0f6b2e-0000-4000-8000-000000000001";
  static constexpr auto kOtherUser = "8d0f6b2e-0000-4000-8000-000000000002";

  SyncTest() {
    double_.setClock([this] { return now_; });
    double_.addUser({kUser, "kim@example.com", {}, {}});
    double_.addUser({kOtherUser, "lee@example.com", {}, {}});
    double_.start();
    BackendClient::Options options;
    options.credentials = store_;
    options.clock = [this] { return now_; };
    options.timeout = std::chrono::milliseconds(5000);
    client_ = std::make_unique<BackendClient>(BackendConfig{double_.url(), double_.publishableKey()}, options);
    await(client_->start());
  }

  void signIn(const char* user = kUser) { await(client_->auth().exchangeCodeForSession(double_.issueAuthCode(user))); }

  Clock clock() {
    return [this] { return now_; };
  }

  // An expense as the cloud holds it.
  static QJsonObject cloudExpense(const QString& cloudId, qint64 version,
                                  const QString& updatedAt = "2025-03-01T00:00:00Z", const char* user = kUser) {
    return QJsonObject{{"user_id", user},
                       {"cloud_id", cloudId},
                       {"id", version},
                       {"store", "store " + cloudId},
                       {"amount", 1500},
                       {"category_id", "food"},
                       {"date", qint64(1740787200000)},
                       {"is_refunded", false},
                       {"items", "[]"},
                       {"updated_at", updatedAt},
                       {"created_at", updatedAt},
                       {"sync_version", version},
                       {"deleted_at", QJsonValue::Null},
                       {"source_device", "mobile"}};
  }
  static QJsonArray cloudExpenses(int count, qint64 firstVersion = 1) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i) rows.append(cloudExpense(QString("c-%1").arg(i), firstVersion + i));
    return rows;
  }

  int localCount(const QString& table, const QString& where = "1") {
    return int(*db().queryFirst("SELECT COUNT(*) AS n FROM " + table + " WHERE " + where)->value("n").integer());
  }

  QDateTime now_ = QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
  BackendDouble double_;
  SyncDouble sync_{double_};
  std::shared_ptr<MemoryCredentialStore> store_ = std::make_shared<MemoryCredentialStore>();
  std::unique_ptr<BackendClient> client_;
  std::shared_ptr<SyncLocalDataSource> local_ =
      std::make_shared<SyncLocalDataSource>([this]() -> Database& { return db(); }, clock());

  std::shared_ptr<SyncRepository> repository() {
    return std::make_shared<SyncRepository>(local_, std::make_shared<SyncCloudDataSource>(client_.get(), clock()),
                                            clock());
  }
  SyncCloudDataSource cloud() { return SyncCloudDataSource(client_.get(), clock()); }
};

}  // namespace brumelo::test
