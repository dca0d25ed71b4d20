#pragma once
// Installs one event filter of type `Filter` on the application for its whole life; a second call
// does nothing, and so does a call before the application exists.
//
//   installApplicationFilter<ButtonKeyFilter>();
#include <QCoreApplication>
#include <QPointer>

namespace brumelo {

template <class Filter>
void installApplicationFilter() {
  static QPointer<Filter> installed;
  if (installed || !qApp) return;
  installed = new Filter(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace brumelo
