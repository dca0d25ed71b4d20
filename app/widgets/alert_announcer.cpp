#include "widgets/alert_announcer.h"

#include <QAccessible>
#include <QLabel>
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

void showAlertText(QWidget* box, QLabel* label, const std::optional<QString>& text) {
  const bool news = text && (box->isHidden() || label->text() != *text);
  label->setText(text.value_or(QString()));
  box->setVisible(text.has_value());
  if (news) AlertAnnouncer::instance().announce(label);
}

}  // namespace brumelo

#include "moc_alert_announcer.cpp"
