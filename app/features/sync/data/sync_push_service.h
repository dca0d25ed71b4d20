#pragma once
// Hands each local write of a synced table to the backend, row by row, without the writer
// waiting. Nothing is sent while the PC session is not active, or while no backend is attached.
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "core/row.h"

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

class SyncPushService {
 public:
  static SyncPushService& instance();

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

  static bool isSyncedTable(const QString& table);
  static bool needsGeneratedCloudId(const QString& table);
  // The copy that goes to the backend: cloud id kept or made, local id and is_dirty removed,
  // camel-case columns renamed, source_device "desktop". `generated` tells whether a new cloud id
  // was made here.
  static Row backendRow(const QString& table, const Row& row, bool* generated = nullptr);

 private:
  SyncPushService() = default;
  bool sessionActive_ = false;
  std::shared_ptr<SyncPushBackend> backend_;
};

}  // namespace brumelo
