#include "widgets/alert_announcer.h"

#include <QAccessible>
#include <QLabel>
#include <QWidget>

#include "widgets/accessible_role.h"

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

// A reader speaks an alert as it comes into view, as the message bar does: the box reads as one,
// named with its sentence, and a new sentence in a box already shown brings it into view again.
bool showAlertText(QWidget* box, QLabel* label, const std::optional<QString>& text) {
  const bool news = text && (box->isHidden() || label->text() != *text);
  readWidgetAsRole(box, QAccessible::AlertMessage);
  label->setText(text.value_or(QString()));
  if (text) setReaderName(box, *text);
  if (news && !box->isHidden()) box->hide();
  box->setVisible(text.has_value());
  if (news) AlertAnnouncer::instance().announce(box);
  return news;
}

}  // namespace brumelo

#include "moc_alert_announcer.cpp"
