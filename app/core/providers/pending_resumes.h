#pragma once
// A resolved OneShot resumes its coroutine on a later turn of the event loop. A resume still
// waiting for its turn when the event loop has ended would never run, and the coroutine frames
// waiting on it (a page's caller, a provider's waiter) would stay allocated: the application
// object delivers them before it goes away (GuardedApplication's destructor, the domain tests'
// main).
#include <QCoreApplication>
#include <QEvent>

namespace brumelo {

// Runs what is posted to the event loop (resumes, and what they post in turn) and the deletions
// it asked for, without waiting for anything new.
inline void deliverPendingResumes() {
  QCoreApplication::sendPostedEvents();
  // A deletion may end a provider scope whose disposal resolves more shots.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::sendPostedEvents();
}

}  // namespace brumelo
