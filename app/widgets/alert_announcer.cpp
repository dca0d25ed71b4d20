#include "widgets/alert_announcer.h"

#include <QAccessible>
#include <QWidget>

namespace brumelo {

AlertAnnouncer& AlertAnnouncer::instance() {
  static AlertAnnouncer announcer;
  return announcer;
}

void AlertAnnouncer::announce(QWidget* widget) {
  QAccessibleEvent event(widget, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
  emit announced(widget);
}

}  // namespace brumelo

#include "moc_alert_announcer.cpp"
