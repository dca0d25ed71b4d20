#pragma once
// What the ledger tells whoever mirrors it elsewhere (the cloud sync): each committed write of a
// synced table. Writers report only after their transaction has committed, so an observer never
// hears of a write that was rolled back.
#include <QString>
#include <memory>
#include <optional>

#include "core/row.h"

namespace brumelo {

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
};

// Hears nothing: the ledger of a process that syncs with nobody.
std::shared_ptr<DataWriteObserver> silentDataWriteObserver();

}  // namespace brumelo
