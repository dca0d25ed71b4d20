#pragma once
// What the expense table's and the search's view-model tests share: the stores of a result list in
// order, and a gate that holds reads until the test lets them finish, so that searches overlap.
#include <QStringList>
#include <coroutine>
#include <utility>
#include <vector>

#include "features/expense/presentation/expense_table_rows.h"

namespace brumelo::test {

inline QStringList storesOf(const ExpenseTableResults& results) {
  QStringList stores;
  for (int i = 0; i < results.size(); ++i) stores << results.at(i).store;
  return stores;
}

class ReadGate {
 public:
  struct Pass {
    ReadGate* gate;
    bool await_ready() const noexcept { return !gate->closed; }
    void await_suspend(std::coroutine_handle<> h) { gate->waiting.push_back(h); }
    void await_resume() const noexcept {}
  };
  void resume(std::size_t index) { std::exchange(waiting[index], {}).resume(); }
  bool closed = false;
  std::vector<std::coroutine_handle<>> waiting;
};

}  // namespace brumelo::test
