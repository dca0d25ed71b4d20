/*
 * Defines the messages for a category that vanished under an open form, each as one constant in
 * three languages. The strings fill Texts by position (ko, ja, en), and since all three are
 * QString, a swapped pair would compile and show the wrong language.
 */
#include "l10n/category_gone_texts.h"

namespace brumelo {

const Texts kChosenCategoryGone{
    QStringLiteral("고른 카테고리가 그사이 삭제되어 저장하지 않았습니다. 다른 카테고리를 골라 주세요."),
    QStringLiteral("選んだカテゴリーはその間に削除されたため、保存しませんでした。別のカテゴリーを選んでください。"),
    QStringLiteral("The chosen category was deleted in the meantime, so nothing was saved. Choose another category.")};

const Texts kEditedCategoryGone{
    QStringLiteral("이 카테고리는 그사이 삭제되어 수정하지 않았습니다."),
    QStringLiteral("このカテゴリーはその間に削除されたため、変更しませんでした。"),
    QStringLiteral("This category was deleted in the meantime, so it was not changed.")};

const Texts kMoveTargetGone{
    QStringLiteral("지출을 옮길 카테고리가 그사이 삭제되어 삭제하지 않았습니다. 다른 카테고리를 골라 주세요."),
    QStringLiteral("支出の移動先のカテゴリーはその間に削除されたため、削除しませんでした。別のカテゴリーを選んでください。"),
    QStringLiteral("The category to move the expenses to was deleted in the meantime, so nothing was deleted. "
                   "Choose another category.")};

// Used before any save was tried, so unlike kChosenCategoryGone it says nothing about saving.
const Texts kChosenCategoryRemoved{
    QStringLiteral("고른 카테고리가 삭제되었습니다. 다른 카테고리를 골라 주세요."),
    QStringLiteral("選んだカテゴリーは削除されました。別のカテゴリーを選んでください。"),
    QStringLiteral("The chosen category was deleted. Choose another category.")};

}  // namespace brumelo
