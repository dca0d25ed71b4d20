/*
 * Drives the Qt event loop from inside a test, in single passes or asleep until an event arrives.
 * For a coroutine, runAndReport records its end and its exception in a shared Finish and quits the
 * waiting loop, after which the caller rethrows or reports the timeout.
 */
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace brumelo::test {
namespace {

// Shared with the task, which may outlive the wait when the safety cap runs out.
struct Finish {
  bool finished = false;
  std::exception_ptr failure;
  // Turns null when the loop is destroyed, so a task that ends after the cap does not call quit()
  // on a dead object.
  QPointer<QEventLoop> loop;
};

// Both parameters are copied into the coroutine's frame, so they last as long as the task.
QCoro::Task<> runAndReport(std::function<QCoro::Task<>()> work, std::shared_ptr<Finish> finish) {
  try {
    co_await work();
  } catch (...) {
    finish->failure = std::current_exception();
  }
  finish->finished = true;
  if (finish->loop) finish->loop->quit();
}

}  // namespace

void nextTurn() {
  QCoreApplication::processEvents();
  // processEvents() leaves deleteLater() deletions alone, so they are sent explicitly; the second
  // pass handles what they post.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

bool runUntil(const std::function<bool()>& condition, int maxTurns) {
  for (int turn = 0; turn < maxTurns; ++turn) {
    if (condition()) return true;
    nextTurn();
  }
  // The last turn may have made it true.
  return condition();
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds cap) {
  QTimer safety;
  safety.setSingleShot(true);
  // Its timeout is also the event that wakes the sleeping wait below.
  safety.start(cap);
  while (!condition() && safety.isActive()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return condition();
}

void runUntilFinished(const std::function<QCoro::Task<>()>& work, std::chrono::milliseconds cap) {
  auto finish = std::make_shared<Finish>();
  auto task = runAndReport(work, finish);
  // Work that finished without suspending needs no loop; its quit would have come before exec()
  // and been lost.
  if (!finish->finished) {
    QEventLoop loop;
    finish->loop = &loop;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
    safety.start(cap);
    loop.exec();
  }
  if (!finish->finished) {
    ADD_FAILURE() << "the awaited work did not finish within " << cap.count() << " ms";
    return;
  }
  if (finish->failure) std::rethrow_exception(finish->failure);
}

}  // namespace brumelo::test
