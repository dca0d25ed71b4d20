#pragma once
// A check box whose tick shows a view model's value. Every change of its state that the screen
// did not make itself reaches the view model: a click, Space, and also a screen reader's Toggle
// action, which Qt carries out with toggle() and so emits `toggled` but never `clicked`. The
// screen shows the view model's value with showChecked, which hands nothing back.
//
//   onCheckChanged(excluded_, this, [this](bool checked) { send(ToggleExcluded{checked}); });
//   ...
//   showChecked(excluded_, form.isExcludedFromBudget);  // when drawing the state
#include <functional>

class QAbstractButton;
class QObject;

namespace brumelo {

// Calls `changed` with the new state on each change not made by showChecked, for as long as
// `context` lives.
void onCheckChanged(QAbstractButton* box, QObject* context, std::function<void(bool checked)> changed);

// Shows `checked` without calling the box's `changed`.
void showChecked(QAbstractButton* box, bool checked);

}  // namespace brumelo
