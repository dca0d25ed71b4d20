#pragma once
// What an input barrier covered stays covered: keys and shortcuts that reach a widget over the
// barrier's stage right after the barrier went away were typed while it stood (the window was busy
// and delivers them only now, in the same turn as the barrier's hide or just after), so they are
// dropped, not replayed into what the barrier uncovered. The fence stands until the event loop has
// turned a few times without delivering any such key, so what was queued has been drained; a key
// typed after that acts as usual.
//
//   KeyFence::raise(stage);           // when a barrier over `stage` is hidden or goes
//   KeyFence::holds(widget);          // whether keys to `widget` are still dropped
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vector>

class QWidget;

namespace brumelo {

class KeyFence : public QObject {
  Q_OBJECT

 public:
  // Turns of the event loop in a row that deliver no key over the stage before the fence goes.
  static constexpr int kQuietTurns = 3;

  static void raise(QWidget* stage);
  static bool holds(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit KeyFence(QObject* parent);
  static KeyFence* instance(bool create);
  bool covers(const QWidget* widget) const;
  void turn();

  struct Fence {
    QPointer<QWidget> stage;
    int quietTurns = 0;
  };
  std::vector<Fence> fences_;
  bool droppedThisTurn_ = false;
  QTimer turns_;
};

}  // namespace brumelo
