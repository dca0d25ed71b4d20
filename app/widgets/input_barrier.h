#pragma once
// A barrier laid over a stage (a page's body, or the whole window): it covers the stage and
// follows its size, dims it, and takes every click, wheel turn and key, so nothing beneath reacts
// while it stands. Tab moves the focus only as the barrier's focusNextPrevChild says: a card on
// the barrier (the activation overlay's) cycles its own controls; the processing form stays put.
//
//   processing_ = InputBarrier::processing(stage);   // dimmed, a spinner, the focus taken
//   ...
//   delete processing_;
#include <QColor>
#include <QWidget>

#include "core/router/focus_return.h"

namespace brumelo {

class InputBarrier : public QWidget {
  Q_OBJECT

 public:
  InputBarrier(QWidget* stage, const QColor& dim);

  // The layer over a stage while an operation runs: a centred spinner, named for screen readers,
  // holding the focus; keys and shortcuts (Esc too) stop at it. Hidden while it still holds the
  // focus, it gives the focus back to where it was.
  static InputBarrier* processing(QWidget* stage);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  FocusReturn returnFocus_;
  QColor dim_;
  bool holdsKeys_ = false;
};

}  // namespace brumelo
