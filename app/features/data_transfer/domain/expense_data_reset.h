#pragma once
// The reset of the expense data: expenses, no-spend days, the monthly budget history, the streak
// history and the user's stats are emptied, all of them or none. Categories, budgets and fixed
// expenses stay.
#include <QCoroTask>
#include <functional>

#include "data/chunked_work.h"

namespace brumelo {

class Database;

// Rows deleted so far and rows to delete, after each chunk.
using ResetProgress = std::function<void(int deleted, int total)>;

// Deletes the rows in one transaction, a few hundred a statement (`pacing.chunkRows` when set),
// in chunks that return to the event loop. A failure throws the ledger's error once the
// transaction is rolled back, with nothing deleted. `database` must outlive the task.
QCoro::Task<> resetExpenseData(Database& database, ResetProgress progress = {}, ChunkPacing pacing = {});

}  // namespace brumelo
