#pragma once
// Asynchronous work. Everything that waits on the network or a timer is a QCoro task. A task that
// nobody awaits is started through runGuarded, which logs whatever it throws:
//   "[Desktop] Unhandled async error: <error>\n<trace>"
// A coroutine owned by a screen or view model keeps a QPointer (or an AliveToken) to its owner
// and checks it after every co_await before touching the owner.
#include <QCoroTask>
#include <exception>
#include <memory>

namespace brumelo {

// Logs an error that no caller handled.
void reportUnhandledError(const std::exception_ptr& error);

// Starts `task` without awaiting it; an exception it throws is logged by reportUnhandledError.
void runGuarded(QCoro::Task<> task);

// Liveness of a non-QObject owner for coroutines it starts: hand out watch() before a co_await,
// test expired() after it. The owner keeps the token as a member, so the flag dies with it.
class AliveToken {
 public:
  AliveToken() : alive_(std::make_shared<bool>(true)) {}
  AliveToken(const AliveToken&) : AliveToken() {}
  AliveToken& operator=(const AliveToken&) { return *this; }
  ~AliveToken() { *alive_ = false; }
  std::weak_ptr<bool> watch() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

inline bool expired(const std::weak_ptr<bool>& watch) {
  const auto alive = watch.lock();
  return !alive || !*alive;
}

}  // namespace brumelo
