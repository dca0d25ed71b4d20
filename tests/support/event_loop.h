#pragma once
// Runs the event loop for what a test awaits, never for a stretch of time: a test that would need
// a timer to fire is given a clock, a duration or a trigger of its own instead.
#include <QCoroTask>
#include <chrono>
#include <functional>

namespace brumelo::test {

// One turn of the event loop, including the deletions that it would run.
void nextTurn();

// Turns the event loop until `condition` holds and answers whether it does. Each turn handles
// only what is already pending; after `maxTurns` turns the condition counts as never coming.
bool runUntil(const std::function<bool()>& condition, int maxTurns = 1000);

// Runs the event loop until `condition` holds, sleeping until an event comes (work on other
// threads reports back as one); `cap` is only a safety net. Answers whether it holds.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds cap = std::chrono::seconds(30));

// Runs the event loop until the task that `work` starts has finished, and rethrows what it threw.
// The loop sleeps until an event comes (work on other threads reports back as one); `cap` is
// only a safety net, and running out of it fails the test.
void runUntilFinished(const std::function<QCoro::Task<>()>& work,
                      std::chrono::milliseconds cap = std::chrono::seconds(30));

}  // namespace brumelo::test
