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

}  // namespace brumelo
