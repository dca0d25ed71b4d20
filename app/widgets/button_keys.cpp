#include "widgets/button_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>

#include "widgets/application_filter.h"

namespace brumelo {
namespace {

// Hands Enter to the focused button as Space: pressed on the key's press, clicked on its release,
// so a button's own Space handling (a menu that opens on press, a switch that toggles) serves both.
// A press whose release never comes (a key event sent alone) is let go on the next turn of the
// event loop. A check box or radio button in a form is a field: Enter there submits the form.
class ButtonKeyFilter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) return false;
    // Only the focused widget is cast: `watched` may be any object of the application.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || watched != focus) return false;
    auto* button = qobject_cast<QAbstractButton*>(focus);
    if (!button || !button->isEnabled()) return false;
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) return false;
    if (type == QEvent::KeyRelease) {
      if (pressed_ != button) return false;  // the press went elsewhere (a field whose Enter moved the focus here)
      if (!key->isAutoRepeat()) pressed_ = nullptr;
      sendSpace(button, QEvent::KeyRelease, key->isAutoRepeat());
      return true;
    }
    sendSpace(button, QEvent::KeyPress, key->isAutoRepeat());
    if (!key->isAutoRepeat()) {
      pressed_ = button;
      const int press = ++presses_;
      QPointer<QAbstractButton> target(button);
      QMetaObject::invokeMethod(
          this,
          [this, target, press] {
            if (!target || pressed_ != target || presses_ != press) return;
            pressed_ = nullptr;
            sendSpace(target, QEvent::KeyRelease, false);
          },
          Qt::QueuedConnection);
    }
    return true;
  }

 private:
  static void sendSpace(QAbstractButton* button, QEvent::Type type, bool autoRepeat) {
    QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
    QCoreApplication::sendEvent(button, &space);
  }

  QPointer<QAbstractButton> pressed_;
  int presses_ = 0;
};

}  // namespace

void installButtonKeys() { installApplicationFilter<ButtonKeyFilter>(); }

}  // namespace brumelo

#include "button_keys.moc"
