#pragma once
// Announces a widget that appeared as an alert (a message bar): assistive technology speaks it
// wherever the focus is. Whoever follows `announced` (a log, a test) hears of each one too, also
// where no assistive technology runs and Qt sends no accessibility events.
//
//   AlertAnnouncer::instance().announce(bar);
#include <QObject>

class QWidget;

namespace brumelo {

class AlertAnnouncer : public QObject {
  Q_OBJECT

 public:
  static AlertAnnouncer& instance();

  void announce(QWidget* widget);

 signals:
  void announced(QWidget* widget);

 private:
  AlertAnnouncer() = default;
};

}  // namespace brumelo
