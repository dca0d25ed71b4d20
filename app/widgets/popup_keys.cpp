#include "widgets/popup_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "widgets/application_filter.h"

namespace brumelo {
namespace {

// Marks the shortcut override of a cancel key (Esc) sent inside the active pop-up as taken, so the
// window's shortcuts leave it alone; the pop-up still receives it and closes as it always does.
//
// That Esc is then spent. With assistive technology running, Qt's accessibility bridge holds each
// key until the reader has seen it and sends it again, not spontaneous and without a timestamp, to
// where it first went: the list, or the list's window, now closed. Such a key press first asks
// for a shortcut as if it were new, and the page's Esc shortcut would leave the page. So an Esc
// sent to the pop-up it closed, while that pop-up stays closed, claims its override and is dropped.
class PopupKeyFilter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    if (!static_cast<const QKeyEvent*>(event)->matches(QKeySequence::Cancel)) return false;
    // `watched` is only compared, never called, as it may be any object of the application (a web
    // page's items among them).
    if (QWidget* popup = QApplication::activePopupWidget()) {
      // The key goes first to the focused widget.
      QWidget* focus = QApplication::focusWidget();
      if (focus && watched == focus && (focus == popup || popup->isAncestorOf(focus))) {
        if (type == QEvent::ShortcutOverride) event->accept();
        cancelled_ = popup;
        cancelledFocus_ = focus;
        cancelledWindow_ = popup->windowHandle();
      }
      return false;
    }
    if (!isCancelledPopup(watched)) return false;
    event->accept();
    return type == QEvent::KeyPress;
  }

 private:
  // Whether `watched` is the pop-up an Esc closed, its focused widget or its window, while it is
  // still closed.
  bool isCancelledPopup(const QObject* watched) const {
    if (!cancelled_ || cancelled_->isVisible() || !watched) return false;
    return watched == cancelled_.data() || watched == cancelledFocus_.data() || watched == cancelledWindow_.data();
  }

  QPointer<QWidget> cancelled_;
  QPointer<QWidget> cancelledFocus_;
  QPointer<QWindow> cancelledWindow_;
};

}  // namespace

void installPopupKeys() { installApplicationFilter<PopupKeyFilter>(); }

}  // namespace brumelo

#include "popup_keys.moc"
