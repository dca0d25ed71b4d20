#include "widgets/key_fence.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace brumelo {
namespace {

// Keys noted at most, and event times kept for reckoning the clock.
constexpr size_t kMaxPressed = 256;
constexpr size_t kMaxLags = 32;
// Once a fence drops no key of unknown time, how often it looks whether the keys held elsewhere
// came back.
constexpr int kHeldKeyPollMs = 50;

// Whether event time `a` is at or before `b`, across the wrap at 32 bits.
bool atOrBefore(quint32 a, quint32 b) { return static_cast<qint32>(a - b) <= 0; }

bool isKey(const QEvent* event) { return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease; }

bool carriesInputTime(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool KeyFence::Pressed::sameKey(const QKeyEvent& event) const {
  return type == event.type() && key == event.key() && modifiers == static_cast<int>(event.modifiers()) &&
         scanCode == event.nativeScanCode() && text == event.text();
}

KeyFence::KeyFence(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("keyFence"));
  elapsed_.start();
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

// The filter installed last sees an event first: the fence goes before any filter that takes keys
// to hand them back later (the accessibility bridge's, installed when a reader starts). It moves on
// the next turn, never while the application's filters are being run for an event (a barrier shown
// by a shortcut), which would run one of them twice.
void KeyFence::putFirst() {
  QTimer::singleShot(0, this, [this] {
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
  });
}

void KeyFence::watch(QWidget* stage) {
  KeyFence* fence = stage ? instance(true) : nullptr;
  if (!fence) return;
  std::erase_if(fence->watched_, [stage](const QPointer<QWidget>& w) { return !w || w == stage; });
  fence->watched_.emplace_back(stage);
  fence->putFirst();
}

void KeyFence::raise(QWidget* stage) {
  KeyFence* fence = stage ? instance(true) : nullptr;
  if (!fence) return;
  std::erase_if(fence->watched_, [stage](const QPointer<QWidget>& w) { return !w || w == stage; });
  const std::optional<quint32> now = fence->eventNow();
  const qint64 at = fence->elapsed_.elapsed();
  const auto same =
      std::find_if(fence->fences_.begin(), fence->fences_.end(), [stage](const Fence& f) { return f.stage == stage; });
  if (same != fence->fences_.end()) {
    *same = Fence{stage, 0, now, at};
  } else {
    fence->fences_.push_back(Fence{stage, 0, now, at});
  }
  fence->turns_.setInterval(0);
  fence->turns_.start();
}

bool KeyFence::holds(const QWidget* widget) {
  const KeyFence* fence = instance(false);
  if (!fence || !widget) return false;
  return std::any_of(fence->fences_.begin(), fence->fences_.end(), [widget](const Fence& f) {
    return f.stage && (f.stage == widget || f.stage->isAncestorOf(widget));
  });
}

bool KeyFence::drops(const QWidget* widget, const QKeyEvent& event) {
  const KeyFence* fence = instance(false);
  return fence && fence->dropsAt(widget, event);
}

void KeyFence::setEventClock(EventClock clock) {
  if (KeyFence* fence = instance(true)) fence->clock_ = std::move(clock);
}

std::optional<quint32> KeyFence::eventNow() const {
  if (clock_) return clock_();
  if (lags_.empty()) return std::nullopt;
  // Each event came at or after it happened: the smallest lag is the closest to the clocks' offset.
  const quint32 reference = lags_.front();
  qint32 least = 0;
  for (quint32 lag : lags_) least = std::min(least, static_cast<qint32>(lag - reference));
  return static_cast<quint32>(elapsed_.elapsed()) - (reference + static_cast<quint32>(least));
}

// A copy's time serves the copy on its way from the window to the widget and the shortcut
// override sent ahead of it.
std::optional<quint32> KeyFence::pressedAt(const QKeyEvent& event) const {
  if (event.timestamp() != 0) return static_cast<quint32>(event.timestamp());
  if (&event == replayEvent_ || event.type() == QEvent::ShortcutOverride) return replayPressedAt_;
  return std::nullopt;
}

bool KeyFence::dropsAt(const QWidget* widget, const QKeyEvent& event) const {
  if (!widget) return false;
  const std::optional<quint32> pressed = pressedAt(event);
  return std::any_of(fences_.begin(), fences_.end(), [&](const Fence& f) {
    if (!f.stage || !(f.stage == widget || f.stage->isAncestorOf(widget))) return false;
    if (pressed && f.goneAt) return atOrBefore(*pressed, *f.goneAt);
    return f.quietTurns < kQuietTurns;
  });
}

bool KeyFence::recording() const { return !watched_.empty() || !fences_.empty(); }

// What the window system gives a window, before the window hands it to a widget: the times that
// reckon the clock, the keys pressed while a fence watches, and which key a later copy is of.
void KeyFence::note(QEvent* event) {
  const auto* input = static_cast<const QInputEvent*>(event);
  const bool fromSystem = event->spontaneous() && input->timestamp() != 0;
  if (fromSystem) {
    lags_.push_back(static_cast<quint32>(elapsed_.elapsed()) - static_cast<quint32>(input->timestamp()));
    if (lags_.size() > kMaxLags) lags_.pop_front();
  }
  if (!isKey(event)) return;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  replayPressedAt_.reset();
  replayEvent_ = nullptr;
  if (fromSystem) {
    if (!recording()) return;
    pressed_.push_back(Pressed{key.type(), key.key(), static_cast<int>(key.modifiers()), key.nativeScanCode(),
                               key.text(), static_cast<quint32>(key.timestamp()), elapsed_.elapsed()});
    if (pressed_.size() > kMaxPressed) pressed_.pop_front();
    lastNoted_ = event;
    return;
  }
  if (input->timestamp() != 0) return;
  // A copy without its time, posted to the window: the oldest key like it that never reached a
  // widget is the one it stands for.
  const auto original =
      std::find_if(pressed_.begin(), pressed_.end(), [&](const Pressed& p) { return p.sameKey(key); });
  if (original == pressed_.end()) return;
  replayPressedAt_ = original->time;
  replayEvent_ = event;
  pressed_.erase(original);
}

bool KeyFence::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:  // accepted: no shortcut of the window acts on it either
      break;
    default:
      if (carriesInputTime(event) && watched->isWindowType() && event->spontaneous()) note(event);
      return false;
  }
  if (watched->isWindowType()) {
    if (event->type() != QEvent::ShortcutOverride) note(event);
    return false;
  }
  if (!watched->isWidgetType()) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  // The window handed on the key it was given: no one held it.
  if (event == lastNoted_) {
    lastNoted_ = nullptr;
    if (!pressed_.empty()) pressed_.pop_back();
  }
  if (fences_.empty() || !dropsAt(static_cast<QWidget*>(watched), key)) return false;
  droppedThisTurn_ = true;
  event->accept();
  return true;
}

// One turn of the event loop has passed. A fence whose last turns delivered no key stops dropping
// keys of unknown time, and goes once no key pressed before its barrier went is held elsewhere,
// or at the ceiling.
void KeyFence::turn() {
  const bool dropped = std::exchange(droppedThisTurn_, false);
  const qint64 now = elapsed_.elapsed();
  std::erase_if(pressed_, [now](const Pressed& p) { return now - p.seenAt > kHeldKeyCeilingMs; });
  for (Fence& fence : fences_) fence.quietTurns = dropped ? 0 : fence.quietTurns + 1;
  std::erase_if(fences_, [&](const Fence& f) {
    return !f.stage || now - f.wentAt > kHeldKeyCeilingMs || (f.quietTurns >= kQuietTurns && !keyHeldUnder(f));
  });
  if (!recording()) {
    pressed_.clear();
    lastNoted_ = nullptr;
  }
  if (fences_.empty()) return;
  const bool counting =
      std::any_of(fences_.begin(), fences_.end(), [](const Fence& f) { return f.quietTurns < kQuietTurns; });
  turns_.setInterval(counting ? 0 : kHeldKeyPollMs);
  turns_.start();
}

bool KeyFence::keyHeldUnder(const Fence& fence) const {
  if (!fence.goneAt) return false;
  return std::any_of(pressed_.begin(), pressed_.end(),
                     [&](const Pressed& p) { return atOrBefore(p.time, *fence.goneAt); });
}

}  // namespace brumelo

#include "moc_key_fence.cpp"
