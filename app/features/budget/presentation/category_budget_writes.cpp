/*
 * Holds back each category's budget write until its edits pause, so a run of quick edits ends in
 * one write of the last amount. schedule() stores the amount and restarts the ticker; the tick and
 * flush() both end in writeNow(), which writes only an entry that is still waiting.
 */
#include "features/budget/presentation/category_budget_writes.h"

#include <exception>

#include "core/async.h"

namespace brumelo {

CategoryBudgetWrites::CategoryBudgetWrites(Write write, std::chrono::milliseconds pause, TickerFactory tickers)
    : write_(std::move(write)), pause_(pause), tickers_(std::move(tickers)) {}

void CategoryBudgetWrites::schedule(const QString& categoryId, std::optional<qint64> amount) {
  Pending& entry = pending_[categoryId];
  entry.amount = amount;
  entry.waiting = true;
  if (!entry.ticker) entry.ticker = tickers_(pause_, [this, categoryId] { writeNow(categoryId); });
  entry.ticker->stop();
  entry.ticker->start();
}

void CategoryBudgetWrites::flush() {
  // writeNow() looks up a key that already exists, so it adds nothing to the map during this loop.
  for (auto& [categoryId, entry] : pending_) {
    if (entry.waiting) writeNow(categoryId);
  }
}

bool CategoryBudgetWrites::hasPending() const {
  for (const auto& [categoryId, entry] : pending_) {
    if (entry.waiting) return true;
  }
  return false;
}

void CategoryBudgetWrites::writeNow(const QString& categoryId) {
  Pending& entry = pending_[categoryId];
  entry.ticker->stop();
  if (!entry.waiting) return;
  // Cleared before the write, so a failed one is reported but not tried again.
  entry.waiting = false;
  // A tick comes from the event loop and a flush from a destructor: neither may let an error out.
  try {
    write_(categoryId, entry.amount);
  } catch (...) {
    reportUnhandledError(std::current_exception());
  }
}

}  // namespace brumelo
