#pragma once
// A button that cannot act for a while (an action under way, a cooldown) without taking the focus
// from the user. Disabling a focused button makes Qt hand the focus to the next control; this
// keeps it: a focused button that becomes unavailable stays a Tab stop, draws as disabled
// (`unavailable` in the theme's style sheet) and ignores clicks and keys until the focus leaves
// it, then it is disabled as any other.
//
//   setButtonAvailable(extendButton_, canExtend());
#include <QAbstractButton>

namespace brumelo {

void setButtonAvailable(QAbstractButton* button, bool available);

// Whether `button` acts: enabled and not kept unavailable under the focus.
bool isButtonAvailable(const QAbstractButton* button);

}  // namespace brumelo
