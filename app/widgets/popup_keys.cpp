#include "widgets/popup_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "widgets/application_filter.h"

namespace brumelo {
namespace {

// Marks the shortcut override of a cancel key (Esc) sent inside the active pop-up as taken, so the
// window's shortcuts leave it alone; the pop-up still receives it and closes as it always does.
class PopupKeyFilter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !static_cast<const QKeyEvent*>(event)->matches(QKeySequence::Cancel)) return false;
    // The override goes first to the focused widget; `watched` is only compared, never called, as
    // it may be any object of the application (a web page's items among them).
    QWidget* focus = QApplication::focusWidget();
    if (focus && watched == focus && (focus == popup || popup->isAncestorOf(focus))) event->accept();
    return false;
  }
};

}  // namespace

void installPopupKeys() { installApplicationFilter<PopupKeyFilter>(); }

}  // namespace brumelo

#include "popup_keys.moc"
