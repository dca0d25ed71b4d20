#include "data/data_write_observer.h"

#include "data/database.h"

namespace brumelo {

void DataWriteObserver::markWritten(Database&, const QString&, const SqlArgs&) {}
void DataWriteObserver::markDeleted(Database&, const QString&, const SqlValue&, const std::optional<QString>&) {}

void keepForNextSession(Database& db, const QString& table, const SqlValue& localId, const SqlValue& account) {
  Database::checkIdentifier(table);
  // The row waits for the account that last synced this ledger; one never synced goes with the first
  // account to pair it.
  db.execute(QStringLiteral("UPDATE ") + table +
                 QStringLiteral(" SET is_dirty = 1, dirty_user_id = COALESCE(?, (SELECT NULLIF(sync_user_id, '') FROM "
                                "sync_meta WHERE id = 1)) WHERE id = ? AND is_dirty = 0"),
             {account, localId});
}

namespace {

class SilentObserver final : public DataWriteObserver {
 public:
  bool wantsRows() const override { return false; }
  void rowWritten(const QString&, const Row&) override {}
  void rowDeleted(const QString&, const SqlValue&, const std::optional<QString>&) override {}
  void singletonWritten(const Row&) override {}
};

}  // namespace

std::shared_ptr<DataWriteObserver> silentDataWriteObserver() { return std::make_shared<SilentObserver>(); }

}  // namespace brumelo
