/*
 * Collects the enabled Tab-focusable widgets under the area and moves the focus one step round
 * that list, by index modulo its size.
 */
#include "widgets/focus_cycle.h"

#include <QApplication>
#include <QList>
#include <QWidget>

namespace brumelo {

bool cycleFocusWithin(QWidget* area, const QWidget* layer, bool next) {
  QList<QWidget*> chain;
  for (QWidget* w : area->findChildren<QWidget*>()) {
    if (w->isVisibleTo(layer) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain << w;
  }
  if (chain.isEmpty()) return false;
  const qsizetype at = chain.indexOf(QApplication::focusWidget());
  const qsizetype count = chain.size();
  // Adding count - 1 steps back without going negative: of 3 controls, 0 goes to (0 + 2) % 3 = 2.
  const qsizetype target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace brumelo
