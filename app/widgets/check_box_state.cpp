/*
 * Tells the screen's own changes from the user's by a property on the box that is true only while
 * showChecked sets the state.
 */
#include "widgets/check_box_state.h"

#include <QAbstractButton>
#include <QVariant>

namespace brumelo {
namespace {

constexpr char kShowingState[] = "showingViewModelState";

}  // namespace

void onCheckChanged(QAbstractButton* box, QObject* context, std::function<void(bool checked)> changed) {
  QObject::connect(box, &QAbstractButton::toggled, context, [box, changed = std::move(changed)](bool checked) {
    if (box->property(kShowingState).toBool()) return;
    changed(checked);
  });
}

void showChecked(QAbstractButton* box, bool checked) {
  if (box->isChecked() == checked) return;
  // setChecked emits `toggled` before it returns, so the mark has to be set first.
  box->setProperty(kShowingState, true);
  box->setChecked(checked);
  box->setProperty(kShowingState, false);
}

}  // namespace brumelo
