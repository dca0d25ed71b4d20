#include "features/main/presentation/desktop_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "widgets/input_barrier.h"

namespace brumelo {

std::optional<ShortcutAction> shortcutActionFor(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return std::nullopt;
  if (!(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return std::nullopt;
  switch (event.key()) {
    case Qt::Key_N:
      return ShortcutAction::newExpense;
    case Qt::Key_1:
      return ShortcutAction::selectTab0;
    case Qt::Key_2:
      return ShortcutAction::selectTab1;
    case Qt::Key_3:
      return ShortcutAction::selectTab2;
    case Qt::Key_4:
      return ShortcutAction::selectTab3;
    case Qt::Key_R:
      return ShortcutAction::sync;
    case Qt::Key_F:
      return ShortcutAction::search;
    case Qt::Key_Comma:
      return ShortcutAction::settings;
    case Qt::Key_Q:
    case Qt::Key_W:
      return ShortcutAction::close;
    default:
      return std::nullopt;
  }
}

DesktopShortcutFilter::DesktopShortcutFilter(ActiveCheck isActive, Handler handler, QObject* parent)
    : QObject(parent), isActive_(std::move(isActive)), handler_(std::move(handler)) {
  qApp->installEventFilter(this);
}

DesktopShortcutFilter::~DesktopShortcutFilter() { qApp->removeEventFilter(this); }

bool DesktopShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  // A key event travels from the window to the focus widget and up its parents; each widget sees
  // it once, and a consumed key stops at the first.
  if (!watched->isWidgetType()) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const std::optional<ShortcutAction> action = shortcutActionFor(key);
  // Under a layer that takes every key (the pairing or sync overlay, a processing layer) the key
  // is the layer's: nothing beneath opens or saves.
  if (!action || !isActive_(watched) || InputBarrier::holdsKey(static_cast<QWidget*>(watched), key)) return false;
  if (type == QEvent::ShortcutOverride) {
    event->accept();  // ours: deliver it as a key press rather than to a widget's own shortcut
    return true;
  }
  handler_(*action);
  return true;
}

}  // namespace brumelo

#include "moc_desktop_shortcuts.cpp"
