#pragma once
// Holds each off-thread statement of a connection (a COMMIT) on its worker, just before it runs, until the
// test lets it go: the test acts while the statement is in flight.
#include <QCoreApplication>
#include <QEvent>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>

#include "data/database.h"

namespace brumelo::test {

class CommitGate {
 public:
  explicit CommitGate(Database& db) : db_(db) {
    db_.setBeforeOffThreadStep([state = state_] {
      if (state->released) return;
      state->worker = QThread::currentThread();
      state->entered = true;
      // An event of no meaning wakes a test that waits on the UI thread's event loop. A plain event
      // rather than a posted function: nothing of ours is made on this thread and run on the other.
      QCoreApplication::postEvent(qApp, new QEvent(QEvent::User));
      state->open.acquire();
    });
  }
  ~CommitGate() {
    release();
    db_.setBeforeOffThreadStep({});
  }
  CommitGate(const CommitGate&) = delete;
  CommitGate& operator=(const CommitGate&) = delete;

  // True on the UI thread once a worker has reached the gate.
  bool entered() const { return state_->entered; }
  // The thread that reached the gate (read it after entered()).
  QThread* worker() const { return state_->worker.load(); }
  // Lets every statement that waits go (or the next one), and holds none after it; a second call
  // does nothing.
  void release() {
    if (!state_->released.exchange(true)) state_->open.release(kAll);
  }

 private:
  static constexpr int kAll = 1 << 20;
  struct State {
    QSemaphore open;
    std::atomic<bool> released = false;
    std::atomic<QThread*> worker = nullptr;
    std::atomic<bool> entered = false;
  };
  Database& db_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace brumelo::test
