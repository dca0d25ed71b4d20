#pragma once
// What an input barrier covered stays covered: keys and shortcuts pressed while the barrier stood
// that reach a widget over the barrier's stage only after it went are dropped, not replayed into
// what the barrier uncovered. The window may have been busy and deliver them late, and with a
// screen reader running Qt's accessibility bridge holds each key while it asks the reader and
// posts a copy later, without the time it was pressed. A key pressed once the barrier has gone
// acts as usual, however late the window delivers it.
//
// What decides is when the key was pressed against when the barrier went, in the window system's
// time of its events. While a barrier is watched the fence notes each key the window system gives
// the window, before anyone else sees it, so that a copy posted later is matched to the time its
// original was pressed. A key whose time is unknown (one the program makes itself) is dropped until
// the event loop has turned a few times without delivering any key over the stage.
//
//   KeyFence::watch(stage);           // when a barrier over `stage` shows
//   KeyFence::raise(stage);           // when it is hidden or goes
//   KeyFence::drops(widget, key);     // whether `key` to `widget` is dropped
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace brumelo {

class KeyFence : public QObject {
  Q_OBJECT

 public:
  // Turns of the event loop in a row that deliver no key over the stage before the fence stops
  // dropping keys whose time is unknown.
  static constexpr int kQuietTurns = 3;
  // How long a key pressed before the barrier went may be held elsewhere (the bridge) and still be
  // known as one of those: a fence stands at most this long after its barrier went.
  static constexpr int kHeldKeyCeilingMs = 5000;

  // Event times are the window system's: milliseconds that wrap around at 32 bits.
  using EventClock = std::function<quint32()>;

  static void watch(QWidget* stage);
  static void raise(QWidget* stage);
  // Whether keys to `widget` may still be dropped: a fence stands over it.
  static bool holds(const QWidget* widget);
  // Whether `event`, on its way to `widget`, is dropped.
  static bool drops(const QWidget* widget, const QKeyEvent& event);
  // The window system's time of events now. Without one set it is reckoned from the times of the
  // events the window was given and when they came (the earliest of late arrivals).
  static void setEventClock(EventClock clock);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A key the window system gave a window while a fence watched: its time, until it is delivered
  // or a copy of it comes back.
  struct Pressed {
    int type = 0;
    int key = 0;
    int modifiers = 0;
    quint32 scanCode = 0;
    QString text;
    quint32 time = 0;
    qint64 seenAt = 0;
    bool sameKey(const QKeyEvent& event) const;
  };
  struct Fence {
    QPointer<QWidget> stage;
    int quietTurns = 0;
    std::optional<quint32> goneAt;  // unknown when no time of events is known yet
    qint64 wentAt = 0;
  };

  explicit KeyFence(QObject* parent);
  static KeyFence* instance(bool create);
  void putFirst();
  bool recording() const;
  void note(QEvent* event);
  std::optional<quint32> pressedAt(const QKeyEvent& event) const;
  std::optional<quint32> eventNow() const;
  bool dropsAt(const QWidget* widget, const QKeyEvent& event) const;
  bool keyHeldUnder(const Fence& fence) const;
  void turn();

  std::vector<Fence> fences_;
  std::vector<QPointer<QWidget>> watched_;
  std::deque<Pressed> pressed_;
  const QEvent* lastNoted_ = nullptr;       // the event of the newest entry of pressed_, on its way
  const QEvent* replayEvent_ = nullptr;     // the copy now delivered, of a key noted earlier
  std::optional<quint32> replayPressedAt_;  // when that key was pressed
  std::deque<quint32> lags_;                // our clock minus the event's time, for the latest events
  EventClock clock_;
  QElapsedTimer elapsed_;
  bool droppedThisTurn_ = false;
  QTimer turns_;
};

}  // namespace brumelo
