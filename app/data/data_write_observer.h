#pragma once
// What the ledger tells whoever mirrors it elsewhere (the cloud sync): each committed write of a
// synced table. Writers report only after their transaction has committed, so an observer never
// hears of a write that was rolled back. Before that, inside the writer's transaction, they let the
// observer mark what it will have to send (markWritten, markDeleted): the mark commits with the
// write, so a process that ends between the commit and the report still leaves it to send.
#include <QString>
#include <memory>
#include <optional>

#include "core/row.h"
#include "core/sql_value.h"

namespace brumelo {

class Database;

class DataWriteObserver {
 public:
  virtual ~DataWriteObserver() = default;

  // False lets writers skip reading rows back only to report them.
  virtual bool wantsRows() const = 0;
  virtual void rowWritten(const QString& table, const Row& row) = 0;
  virtual void rowDeleted(const QString& table, const SqlValue& localId,
                          const std::optional<QString>& cloudId = std::nullopt) = 0;
  // The one-row budget settings.
  virtual void singletonWritten(const Row& row) = 0;

  // Whom a write that begins now belongs to: the account it is marked and sent for, or nobody
  // (empty). The ledger asks as each write begins (Database::setWriteOwnerSource) and answers it
  // back to the marks and reports of that write (Database::writeOwner). Nobody, unless overridden.
  virtual QString ownerOfNewWrite() { return {}; }

  // Inside the writer's transaction on `db`: the rows of `table` with these local ids were written,
  // or the row was deleted (a row kept as deleted, or one gone for good). An observer that throws
  // fails the write. None of them marks anything here.
  virtual void markWritten(Database& db, const QString& table, const SqlArgs& localIds);
  virtual void markDeleted(Database& db, const QString& table, const SqlValue& localId,
                           const std::optional<QString>& cloudId = std::nullopt);
};

// Inside a writer's transaction on `db`: a row written while nobody mirrors the ledger that must
// still go up once a session starts (a month's registration of fixed expenses, which the other
// device would otherwise register again) is marked to send, for the account that last synced this
// ledger (for the first to pair one never synced), or for `account` when one is given, unless the
// observer has marked it already.
void keepForNextSession(Database& db, const QString& table, const SqlValue& localId, const SqlValue& account = {});

// Hears nothing: the ledger of a process that syncs with nobody.
std::shared_ptr<DataWriteObserver> silentDataWriteObserver();

}  // namespace brumelo
