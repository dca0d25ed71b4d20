#pragma once
// The result of the newest of a screen part's reads. Every start raises a generation; a read that
// finishes after a newer one was started is dropped, so overlapping loads never show an older
// answer over a newer one. A keyed query starts only when its key changes, so a redraw for any
// other reason reuses the stored result.
//
//   LatestQuery<Result<Entity>> query_;
//   query_.start(source->load(year), [this] { draw(); });
//   if (const auto* result = query_.result()) ...
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

#include "core/async.h"

namespace brumelo {

template <class T>
class LatestQuery {
 public:
  // Awaits `task`; when it is still the newest once it answers, keeps its value and calls
  // `onResult` (not when the task answered inside this call: the caller draws it next itself).
  void start(QCoro::Task<T> task, std::function<void()> onResult) {
    const quint64 mine = ++state_->generation;
    state_->starting = true;
    runGuarded(wait(state_, mine, std::move(task), std::move(onResult)));
    state_->starting = false;
  }
  // The newest answer so far; the previous one stays while a newer read runs.
  const T* result() const { return state_->result ? &*state_->result : nullptr; }
  // Whether the newest read has not answered yet.
  bool pending() const { return state_->answered != state_->generation; }
  quint64 generation() const { return state_->generation; }

 private:
  struct State {
    quint64 generation = 0;
    quint64 answered = 0;
    bool starting = false;
    std::optional<T> result;
  };

  static QCoro::Task<> wait(std::weak_ptr<State> weak, quint64 mine, QCoro::Task<T> task,
                            std::function<void()> onResult) {
    T value = co_await task;
    const std::shared_ptr<State> state = weak.lock();
    if (!state || state->generation != mine) co_return;
    state->result = std::move(value);
    state->answered = mine;
    if (!state->starting && onResult) onResult();
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// What a panel of the statistics tab reads for: the selected month and the tab's refresh counter.
// The first key of a panel is (0, 0, -1), so its first draw always reads.
struct StatsQueryKey {
  int year = 0;
  int month = 0;
  int refreshKey = -1;
  bool operator==(const StatsQueryKey&) const = default;
};

// A LatestQuery that reads again only for a new key.
template <class T>
class KeyedQuery {
 public:
  // Starts `fetch()` when `key` differs from the key of the last start; says whether it did.
  bool update(const StatsQueryKey& key, const std::function<QCoro::Task<T>()>& fetch, std::function<void()> onResult) {
    if (key == key_) return false;
    key_ = key;
    query_.start(fetch(), std::move(onResult));
    return true;
  }
  const T* result() const { return query_.result(); }
  const StatsQueryKey& key() const { return key_; }

 private:
  StatsQueryKey key_;
  LatestQuery<T> query_;
};

}  // namespace brumelo
