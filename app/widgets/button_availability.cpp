/*
 * Keeps a button's availability in two forms: Qt's enabled flag, and a dynamic property that
 * stands in for it while the button has the focus. setButtonAvailable chooses between them by
 * asking for the focus, and the guard it attaches turns the property into a real disable on
 * FocusOut. Making the button available again clears both.
 */
#include "widgets/button_availability.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyle>

namespace brumelo {
namespace {

constexpr char kUnavailable[] = "unavailable";

void markUnavailable(QAbstractButton* button, bool unavailable) {
  if (button->property(kUnavailable).toBool() == unavailable) return;
  button->setProperty(kUnavailable, unavailable);
  // A style sheet rule on a dynamic property is matched when the widget is polished, so the new
  // value shows only after this round trip.
  button->style()->unpolish(button);
  button->style()->polish(button);
  button->update();
}

// Swallows what would press a button kept unavailable under the focus, and disables it once the
// focus has gone.
class UnavailableGuard : public QObject {
  Q_OBJECT

 public:
  explicit UnavailableGuard(QAbstractButton* button) : QObject(button), button_(button) {
    setObjectName(QStringLiteral("unavailableGuard"));
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != button_ || !button_->property(kUnavailable).toBool()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Other keys pass, Tab among them, so the user can still move off the button.
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
      }
      case QEvent::FocusOut:
        markUnavailable(button_, false);
        button_->setEnabled(false);
        return false;
      default:
        return false;
    }
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

void setButtonAvailable(QAbstractButton* button, bool available) {
  if (available) {
    markUnavailable(button, false);
    button->setEnabled(true);
    return;
  }
  if (!button->isEnabled() || button->property(kUnavailable).toBool()) return;
  if (!button->hasFocus()) {
    button->setEnabled(false);
    return;
  }
  // One guard is enough: it is the button's child, stays installed and does nothing while the
  // property is false.
  if (!button->findChild<UnavailableGuard*>(QStringLiteral("unavailableGuard"), Qt::FindDirectChildrenOnly)) {
    new UnavailableGuard(button);
  }
  // The guard will swallow the release of a press under way, which would leave the button drawn as
  // pressed; setDown lets it up without a click.
  if (button->isDown()) button->setDown(false);
  markUnavailable(button, true);
}

bool isButtonAvailable(const QAbstractButton* button) {
  return button->isEnabled() && !button->property(kUnavailable).toBool();
}

}  // namespace brumelo

#include "button_availability.moc"
