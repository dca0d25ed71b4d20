#pragma once
// A state holder keeps one immutable state value and tells its listeners of every change.
// View models derive from StateHolder<State>; setState notifies every time, even when the new
// state equals the old one, so a repeated message is shown again. StateController<T> is the
// holder of a state provider: it notifies only when the value really changes.
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "core/async.h"

namespace brumelo {

template <class S>
class StateHolder {
 public:
  using StateType = S;
  using Listener = std::function<void(const S& previous, const S& next)>;

  explicit StateHolder(S initial) : state_(std::move(initial)) {}
  virtual ~StateHolder() = default;
  StateHolder(const StateHolder&) = delete;
  StateHolder& operator=(const StateHolder&) = delete;

  const S& state() const { return state_; }

  void setState(S next) {
    if (!updateShouldNotify(state_, next)) {
      state_ = std::move(next);
      return;
    }
    const S previous = std::exchange(state_, std::move(next));
    const auto alive = alive_.watch();
    const auto listeners = listeners_;  // a listener may add or remove listeners
    for (const auto& [id, listener] : listeners) {
      if (expired(alive)) return;  // a listener disposed this holder
      if (listeners_.contains(id)) listener(previous, state_);
    }
  }

  int addListener(Listener listener) {
    listeners_.emplace(++lastListenerId_, std::move(listener));
    return lastListenerId_;
  }
  void removeListener(int id) { listeners_.erase(id); }

  // Expires when the holder is destroyed; coroutines of a view model check it after each co_await.
  std::weak_ptr<bool> aliveWatch() const { return alive_.watch(); }

 protected:
  virtual bool updateShouldNotify(const S& /*previous*/, const S& /*next*/) const { return true; }

 private:
  S state_;
  std::map<int, Listener> listeners_;
  int lastListenerId_ = 0;
  AliveToken alive_;
};

template <class T>
class StateController : public StateHolder<T> {
 public:
  using StateHolder<T>::StateHolder;

  template <class F>
  void update(F&& change) {
    this->setState(std::forward<F>(change)(this->state()));
  }

 protected:
  bool updateShouldNotify(const T& previous, const T& next) const override {
    if constexpr (std::equality_comparable<T>) {
      return !(previous == next);
    } else {
      return true;
    }
  }
};

}  // namespace brumelo
