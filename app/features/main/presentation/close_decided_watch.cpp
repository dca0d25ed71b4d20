/*
 * Runs a callback on the window's close events from a filter on the whole application, without
 * ever consuming one.
 */
#include "features/main/presentation/close_decided_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <utility>

namespace brumelo {

CloseDecidedWatch::CloseDecidedWatch(QWidget* window, std::function<void()> decided)
    : QObject(window), window_(window), decided_(std::move(decided)) {
  QCoreApplication::instance()->installEventFilter(this);
}

bool CloseDecidedWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close && watched == window_) decided_();
  // False lets the event go on to the other filters and to the window.
  return false;
}

}  // namespace brumelo

#include "moc_close_decided_watch.cpp"
