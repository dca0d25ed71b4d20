#pragma once
// Announces a widget that appeared as an alert (a message bar): assistive technology speaks it
// wherever the focus is. Whoever follows `announced` (a log, a test) hears of each one too, also
// where no assistive technology runs and Qt sends no accessibility events.
//
//   AlertAnnouncer::instance().announce(bar);
#include <QObject>
#include <optional>

class QLabel;
class QString;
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

// Shows `text` in `label` and `box` with it, or hides `box` when there is none. A text that
// appears or changes is announced as an alert, as a message bar is: `box` reads as an alert named
// with the text, and comes into view with each new one, so a form's error panel (why nothing was
// saved) is heard wherever the focus is. Answers whether a new text came.
bool showAlertText(QWidget* box, QLabel* label, const std::optional<QString>& text);

}  // namespace brumelo
