#pragma once
// Why a save wrote nothing because its category is gone: deleted here or on another device (a pull)
// while the form was open. Shown in the form's error panel, in the interface language.
#include "l10n/texts.h"

namespace brumelo {

// An expense, a bulk row or a fixed expense chose a category that is gone.
extern const Texts kChosenCategoryGone;
// The category being renamed is gone.
extern const Texts kEditedCategoryGone;
// The category that a delete would move the expenses to is gone.
extern const Texts kMoveTargetGone;
// An open form's chosen category was deleted before any save: the form chooses none now.
extern const Texts kChosenCategoryRemoved;

}  // namespace brumelo
