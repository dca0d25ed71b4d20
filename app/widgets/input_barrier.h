#pragma once
// A barrier laid over a stage (a page's body, or the whole window): it covers the stage and
// follows its size, dims it, and takes every click, wheel turn and key, so nothing beneath reacts
// while it stands: a key to a control on it goes no further than the barrier, no shortcut of the
// window acts (the application's own ask `holdsKeysOver`). A barrier that stands through long
// work (the sync's) keeps what it covered covered: keys typed while it stood and delivered only
// after it went are dropped (`fenceQueuedKeys`, widgets/key_fence.h), by when they were pressed.
// Tab moves the focus only as the barrier's focusNextPrevChild says: a card on the barrier (the
// activation overlay's) cycles its own controls; the processing form stays put.
// Whatever puts the focus on the barrier, the barrier remembers the control that had it, and
// when it is hidden or goes while holding the focus, gives the focus back to that control (else
// to the first control of its focus fallback, else of the stage).
//
//   processing_ = InputBarrier::processing(stage);   // dimmed, a spinner, the focus taken
//   ...
//   delete processing_;
#include <QColor>
#include <QWidget>
#include <functional>

#include "core/router/focus_return.h"

class QKeyEvent;

namespace brumelo {

class InputBarrier : public QWidget {
  Q_OBJECT

 public:
  InputBarrier(QWidget* stage, const QColor& dim);
  ~InputBarrier() override;

  // The layer over a stage while an operation runs: a centred spinner, named for screen readers,
  // holding the focus; keys and shortcuts (Esc too) stop at it. Hidden while it still holds the
  // focus, it gives the focus back to where it was.
  static InputBarrier* processing(QWidget* stage);

  // Whether a shown barrier stands over `widget` (over its stage, or `widget` on the barrier), or
  // one has just gone and keys typed under it may still arrive: keys pressed there are the
  // barrier's, never a shortcut's.
  static bool holdsKeysOver(const QWidget* widget);
  // Whether `key` on its way to `widget` is a barrier's: one stands over it, or the key was pressed
  // before one over it went.
  static bool holdsKey(const QWidget* widget, const QKeyEvent& key);

  // Where the focus goes when the control that had it is gone: the first control of the widget
  // this answers at that time (the page shown then), instead of the stage's.
  void setFocusFallback(std::function<QWidget*()> fallback) { fallback_ = std::move(fallback); }

  // Keys and shortcuts typed while the barrier stood that reach the window only after it was
  // hidden or went (it was busy meanwhile, or the accessibility bridge held them) are dropped, not
  // replayed beneath.
  void fenceQueuedKeys();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void focusChanged(QWidget* old, QWidget* now);
  void giveFocusBack();

  FocusReturn returnFocus_;
  std::function<QWidget*()> fallback_;
  QColor dim_;
  bool staysPut_ = false;  // Tab does nothing (the processing form)
  bool fencesQueuedKeys_ = false;
};

}  // namespace brumelo
