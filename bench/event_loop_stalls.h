#pragma once
// What the user feels of long work on the UI thread: the longest stretch without the event loop
// running while a task runs.
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <type_traits>
#include <utility>

namespace brumelo::bench {

// Runs the task in an event loop and measures the longest gap between two turns of it.
template <class T>
T awaitMeasuringStalls(QCoro::Task<T> task, double& longestStallMs) {
  QElapsedTimer sinceTurn;
  sinceTurn.start();
  double longest = 0;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    longest = std::max(longest, sinceTurn.nsecsElapsed() / 1e6);
    sinceTurn.restart();
  });
  probe.start();
  const auto ended = [&] {
    longest = std::max(longest, sinceTurn.nsecsElapsed() / 1e6);
    longestStallMs = longest;
  };
  if constexpr (std::is_void_v<T>) {
    QCoro::waitFor(std::move(task));
    ended();
  } else {
    T result = QCoro::waitFor(std::move(task));
    ended();
    return result;
  }
}

}  // namespace brumelo::bench
