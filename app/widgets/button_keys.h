#pragma once
// Enter presses a focused button as Space does: every push button, tool button, card, switch and
// chip of the window, whether or not it is a dialog's default. A key with Ctrl, Alt or Meta passes
// on (a shortcut), and so does Enter in a field, a check box or a radio button (a form's save).
//
//   installButtonKeys();  // once, when the application's first window is made
namespace brumelo {

// Installs the application's filter; a second call does nothing.
void installButtonKeys();

}  // namespace brumelo
