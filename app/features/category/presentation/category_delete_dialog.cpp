/*
 * Asks before a category is deleted and hands the id that should receive its expenses to a
 * callback; it deletes nothing itself. The constructor builds one of two bodies from the expense
 * count, and target_ stays null in the one without expenses. The Delete handler relies on that
 * null to choose its answer. The owner of the dialog calls setProcessing around its work and
 * closes the dialog.
 */
#include "features/category/presentation/category_delete_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kDeleteCardWidth = 480;
constexpr int kNameIcon = 24;
constexpr int kItemIcon = 18;

QLabel* deleteDialogLabel(const QString& text, QWidget* parent, std::optional<StyleRole> role = std::nullopt) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  if (role) setStyleRole(label, *role);
  return label;
}

}  // namespace

// `info` is moved into info_ first, so the body must read info_: the parameter is left
// empty-handed.
CategoryDeleteDialog::CategoryDeleteDialog(QWidget* context, CategoryDeleteInfo info,
                                           const std::vector<Category>& movable,
                                           std::function<void(const QString&)> onConfirm)
    : EntryDialog(context, Outside::closes), info_(std::move(info)) {
  setObjectName(QStringLiteral("categoryDeleteDialog"));
  setCardWidth(kDeleteCardWidth);
  setTitle(tr3(this, "카테고리 삭제", "カテゴリー削除", "Delete Category"));
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new CategoryIconSmall(info_.category.emoji, kNameIcon, card()));
  auto* name = new ElidedLabel(info_.category.name, card());
  nameRow->addWidget(name, 1);
  body()->addLayout(nameRow);

  if (info_.expenseCount == 0) {
    body()->addWidget(deleteDialogLabel(
        tr3(this, "이 카테고리를 삭제하시겠습니까?", "このカテゴリーを削除しますか？", "Delete this category?"),
        card()));
  } else {
    auto* warning = new QFrame(card());
    setStyleRole(warning, StyleRole::errorPanel);
    auto* warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(Metrics::spaceM, Metrics::spaceM, Metrics::spaceM, Metrics::spaceM);
    auto* icon = new QLabel(warning);
    icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("warning"), AppTheme::active().colorScheme().error,
                                                     Metrics::iconSmall));
    // Keeps the icon beside the first line when the warning wraps.
    warningRow->addWidget(icon, 0, Qt::AlignTop);
    warningRow->addWidget(
        deleteDialogLabel(QStringLiteral("이 카테고리에 %1개의 지출이 있습니다.").arg(info_.expenseCount), warning), 1);
    body()->addWidget(warning);
    auto* prompt = deleteDialogLabel(
        tr3(this, "지출을 이동할 카테고리를 선택하세요:", "支出を移動するカテゴリーを選択してください：",
            "Select a category to move expenses to:"),
        card());
    body()->addWidget(prompt);
    target_ = new QComboBox(card());
    target_->setAccessibleName(prompt->text());
    prompt->setBuddy(target_);
    // Each row carries the category's id as its data, because the callback needs an id and a name
    // would have to be looked up again.
    for (const Category& c : movable) target_->addItem(CategoryIcon::icon(c.emoji, kItemIcon), c.name, c.id);
    // findData gives -1 when "other" is not among the choices, and max(0, -1) then picks the first
    // row; with "other" in row 3, row 3 is chosen.
    target_->setCurrentIndex(std::max(0, target_->findData(QString::fromLatin1(Category::kOtherId))));
    body()->addWidget(target_);
  }

  // Cancel, the safe answer, has the focus first.
  cancel_ = addButton(tr3(this, "취소", "キャンセル", "Cancel"), Button::text);
  delete_ = addButton(
      tr3(this, "삭제", "削除", "Delete"), Button::danger,
      [this, onConfirm = std::move(onConfirm)] {
        // The choice is read at the press, so the latest one counts. Without a combo box there are
        // no expenses to move, and the id of "other" is passed.
        onConfirm(target_ ? target_->currentData().toString() : QString::fromLatin1(Category::kOtherId));
      },
      {}, Press::staysOpen);
}

// Disabling both buttons keeps a second delete from being sent while one runs. Since the dialog
// stays open, a failed delete needs a call with false to make it usable again.
void CategoryDeleteDialog::setProcessing(bool processing) {
  cancel_->setEnabled(!processing);
  delete_->setEnabled(!processing);
}

}  // namespace brumelo

#include "moc_category_delete_dialog.cpp"
