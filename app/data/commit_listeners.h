#pragma once
// Lists of callbacks that hear of the ledger's committed writes, each under the id it was added
// with. Running them takes a copy first, so a callback may add or remove callbacks.
#include <functional>
#include <utility>
#include <vector>

namespace brumelo::commit_listeners {

using List = std::vector<std::pair<int, std::function<void()>>>;

inline int add(List& list, int& lastId, std::function<void()> listener) {
  list.emplace_back(++lastId, std::move(listener));
  return lastId;
}

inline void remove(List& list, int id) {
  std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

// Calls each listener through `guard` (which may catch what it throws).
template <class Guard>
void run(const List& list, Guard&& guard) {
  const List copy = list;
  for (const auto& entry : copy) guard(entry.second);
}

}  // namespace brumelo::commit_listeners
