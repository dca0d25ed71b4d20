#pragma once
// Hands each local write of a synced table to the backend, row by row, without the writer
// waiting. Nothing is sent while the PC session is not active, or while no backend is attached.
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/providers/provider.h"
#include "core/row.h"
#include "data/data_write_observer.h"

namespace brumelo {

// The backend side of the push: the sync tables of the hosted project.
class SyncPushBackend {
 public:
  virtual ~SyncPushBackend() = default;
  // Upserts `row` into `backendTable` (matched by cloud_id); throws when it is refused.
  virtual QCoro::Task<> upsert(QString backendTable, Row row) = 0;
  // Marks the backend row with `cloudId` as deleted; throws when it is refused.
  virtual QCoro::Task<> markDeleted(QString backendTable, QString cloudId) = 0;
};

class Database;

class SyncPushService : public DataWriteObserver, public std::enable_shared_from_this<SyncPushService> {
 public:
  // `database` gives the ledger's connection when a cloud id made here is written back.
  explicit SyncPushService(std::function<Database&()> database);

  // Set while the PC session is active; data sources skip reading rows back for a push when clear.
  void setSessionActive(bool active) { sessionActive_ = active; }
  bool isSessionActive() const { return sessionActive_; }

  // The backend that receives the pushes; none (the default) sends nothing.
  void setBackend(std::shared_ptr<SyncPushBackend> backend) { backend_ = std::move(backend); }

  // Each starts its task without waiting; none of them throws.
  void pushRow(const QString& table, const Row& row);
  void pushDelete(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId = std::nullopt);
  void pushSingleton(const Row& row);

  QCoro::Task<> pushRowTask(QString table, Row row);
  QCoro::Task<> pushDeleteTask(QString table, SqlValue localId, std::optional<QString> cloudId);
  QCoro::Task<> pushSingletonTask(Row row);

  // What the ledger reports, pushed as above.
  bool wantsRows() const override { return sessionActive_; }
  void rowWritten(const QString& table, const Row& row) override { pushRow(table, row); }
  void rowDeleted(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId) override {
    pushDelete(table, localId, cloudId);
  }
  void singletonWritten(const Row& row) override { pushSingleton(row); }

  static bool isSyncedTable(const QString& table);
  static bool needsGeneratedCloudId(const QString& table);
  // The copy that goes to the backend: cloud id kept or made, local id and is_dirty removed,
  // camel-case columns renamed, source_device "desktop". `generated` tells whether a new cloud id
  // was made here.
  static Row backendRow(const QString& table, const Row& row, bool* generated = nullptr);

 private:
  // Stores the cloud id made for an upload in the local row, unless that row changed meanwhile.
  static void writeBackCloudId(Database& db, const QString& table, const Row& uploaded, const SqlValue& cloudId);

  template <class Start>
  void startKeepingAlive(Start start);

  std::function<Database&()> database_;
  bool sessionActive_ = false;
  std::shared_ptr<SyncPushBackend> backend_;
};

extern const Provider<std::shared_ptr<SyncPushService>> syncPushServiceProvider;

// Makes the push service hear the ledger's writes in the container given this override.
Override syncPushServiceAsWriteObserver();

}  // namespace brumelo
