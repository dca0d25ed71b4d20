#include "widgets/key_fence.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace brumelo {

KeyFence::KeyFence(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("keyFence"));
  turns_.setSingleShot(true);
  turns_.setInterval(0);
  connect(&turns_, &QTimer::timeout, this, &KeyFence::turn);
  qApp->installEventFilter(this);
}

KeyFence* KeyFence::instance(bool create) {
  if (!qApp) return nullptr;
  auto* fence = qApp->findChild<KeyFence*>(QStringLiteral("keyFence"), Qt::FindDirectChildrenOnly);
  if (!fence && create) fence = new KeyFence(qApp);
  return fence;
}

void KeyFence::raise(QWidget* stage) {
  KeyFence* fence = stage ? instance(true) : nullptr;
  if (!fence) return;
  const auto same = std::find_if(fence->fences_.begin(), fence->fences_.end(),
                                 [stage](const Fence& f) { return f.stage == stage; });
  if (same != fence->fences_.end()) {
    same->quietTurns = 0;
  } else {
    fence->fences_.push_back(Fence{stage, 0});
  }
  fence->turns_.start();
}

bool KeyFence::holds(const QWidget* widget) {
  const KeyFence* fence = instance(false);
  return fence && fence->covers(widget);
}

bool KeyFence::covers(const QWidget* widget) const {
  if (!widget) return false;
  return std::any_of(fences_.begin(), fences_.end(), [widget](const Fence& f) {
    return f.stage && (f.stage == widget || f.stage->isAncestorOf(widget));
  });
}

bool KeyFence::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:  // accepted: no shortcut of the window acts on it either
      break;
    default:
      return false;
  }
  if (fences_.empty() || !watched->isWidgetType() || !covers(static_cast<QWidget*>(watched))) return false;
  droppedThisTurn_ = true;
  event->accept();
  return true;
}

// One turn of the event loop has passed: a fence whose last turns delivered no key goes.
void KeyFence::turn() {
  const bool dropped = std::exchange(droppedThisTurn_, false);
  for (Fence& fence : fences_) fence.quietTurns = dropped ? 0 : fence.quietTurns + 1;
  std::erase_if(fences_, [](const Fence& f) { return !f.stage || f.quietTurns >= kQuietTurns; });
  if (!fences_.empty()) turns_.start();
}

}  // namespace brumelo

#include "moc_key_fence.cpp"
