#pragma once
// The ledger's objects for one container. The root container overrides the write observer with
// the sync's push service; a container without that override keeps its writes to itself.
#include <memory>

#include "core/providers/clock_provider.h"
#include "core/providers/provider.h"
#include "core/providers/state_provider.h"
#include "data/data_write_observer.h"
#include "data/database_helper.h"
#include "data/expense_database.h"

namespace brumelo {

inline const Provider<std::shared_ptr<DataWriteObserver>> dataWriteObserverProvider{
    "dataWriteObserverProvider", [](Ref&) { return silentDataWriteObserver(); }};

inline const Provider<std::shared_ptr<ExpenseDatabase>> expenseDatabaseProvider{
    "expenseDatabaseProvider", [](Ref& ref) {
      return std::make_shared<ExpenseDatabase>(ref.watch(dataWriteObserverProvider), ref.read(clockProvider));
    }};

inline const Provider<std::shared_ptr<DatabaseHelper>> databaseHelperProvider{
    "databaseHelperProvider",
    [](Ref& ref) { return std::make_shared<DatabaseHelper>(ref.watch(expenseDatabaseProvider)); }};

// True when the ledger cannot be written (a read-only file or folder). Start-up finds it out once
// the ledger is open (checkLedgerWritable); nothing else opens the ledger to learn it.
inline const StateProvider<bool> ledgerReadOnlyProvider{"ledgerReadOnlyProvider", [](Ref&) { return false; }};

}  // namespace brumelo
