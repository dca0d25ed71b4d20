#pragma once
// Category budget edits waiting to be written: each category keeps its own pending amount and its
// own pause, so quick edits of several categories are all written. Whatever is still pending is
// written by flush(), which the owner calls when its screen closes.
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/ticker.h"

namespace brumelo {

class CategoryBudgetWrites {
 public:
  // Writes one category's budget (none clears it).
  using Write = std::function<void(const QString& categoryId, std::optional<qint64> amount)>;

  CategoryBudgetWrites(Write write, std::chrono::milliseconds pause, TickerFactory tickers);

  // Replaces the category's pending amount and starts its pause again.
  void schedule(const QString& categoryId, std::optional<qint64> amount);
  // Writes every pending amount now.
  void flush();
  bool hasPending() const;

 private:
  struct Pending {
    std::optional<qint64> amount;
    bool waiting = false;
    std::unique_ptr<Ticker> ticker;  // kept between edits: a ticker is never dropped inside its own tick
  };

  void writeNow(const QString& categoryId);

  Write write_;
  std::chrono::milliseconds pause_;
  TickerFactory tickers_;
  std::map<QString, Pending> pending_;
};

}  // namespace brumelo
