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
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    if (!static_cast<const QKeyEvent*>(event)->matches(QKeySequence::Cancel)) return false;
    QWidget* popup = QApplication::activePopupWidget();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (popup && widget && (widget == popup || popup->isAncestorOf(widget))) event->accept();
    return false;
  }
};

}  // namespace

void installPopupKeys() { installApplicationFilter<PopupKeyFilter>(); }

}  // namespace brumelo
