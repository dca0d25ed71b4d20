#pragma once
// Esc in an open pop-up list (a drop-down's) closes that list and nothing else. The list closes
// itself on Esc but leaves the key unclaimed, so a page's Esc shortcut behind it (its back or close
// button) would fire as well and leave the page: the key is claimed for the pop-up first. The Esc
// that closed a list is spent: sent to that list again once it is closed (as the accessibility
// bridge does with every key after a screen reader has seen it), it does nothing.
//
//   installPopupKeys();  // once, when the application's first window is made
namespace brumelo {

// Installs the application's filter; a second call does nothing.
void installPopupKeys();

}  // namespace brumelo
