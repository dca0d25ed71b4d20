#include "features/fixed_expense/presentation/fixed_expense_list_tile.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/router/focus_return.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/accessible_role.h"
#include "widgets/category_icon.h"
#include "widgets/check_box_state.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"
#include "widgets/toggle_switch.h"

namespace brumelo {

namespace {

QColor dimmedWhen(QColor color, bool dimmed) {
  if (dimmed) color.setAlphaF(color.alphaF() * 0.5);
  return color;
}

constexpr int kCategoryLabelWidth = 64;
constexpr int kRowLineWidth = 1;  // the listTile role's bottom border

const Texts kDeleteText{QStringLiteral("삭제"), QStringLiteral("削除"), QStringLiteral("Delete")};

}  // namespace

FixedExpenseListTile::FixedExpenseListTile(const FixedExpense& fixedExpense, const std::optional<Category>& category,
                                           const CurrencyFormatter& formatter, Actions actions, QWidget* parent)
    : QFrame(parent), fixedExpense_(fixedExpense), actions_(std::move(actions)) {
  // The row reads as an item of the list, not as the bare frame it is drawn on.
  readAsRole<FixedExpenseListTile>(QAccessible::ListItem);
  setObjectName(QStringLiteral("fixedExpenseTile"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(fixedExpense.name);
  setFocusKey(this, QStringLiteral("fixedExpense/%1").arg(fixedExpense.id));
  const AppTheme& theme = AppTheme::active();
  const AppColors& colors = AppColors::of(this);
  const bool paused = !fixedExpense.isActive;
  // The swipe action lies behind the row, so the row paints its own background.
  setAttribute(Qt::WA_StyledBackground);
  setStyleRole(this, StyleRole::listTile);

  auto* layout = new QHBoxLayout(this);
  // The line under the row is the frame's bottom border and counts toward its height, so the
  // bottom margin leaves it one pixel.
  layout->setContentsMargins(16, 10, 12, 10 - kRowLineWidth);
  layout->setSpacing(12);

  auto* leading = new QVBoxLayout;
  leading->setSpacing(3);
  QWidget* icon = nullptr;
  if (category) {
    icon = new CategoryIconWithBackground(category->emoji, this);
    if (paused) {
      auto* effect = new QGraphicsOpacityEffect(icon);
      effect->setOpacity(0.5);
      icon->setGraphicsEffect(effect);
    }
  } else {
    auto* receipt = new QLabel(this);
    receipt->setFixedSize(32, 32);
    receipt->setAlignment(Qt::AlignCenter);
    setStyleRole(receipt, StyleRole::iconTile);
    receipt->setPixmap(MaterialIcons::instance().pixmap(
        QStringLiteral("receipt"), dimmedWhen(colors.textSecondary(), paused), 16, devicePixelRatioF()));
    icon = receipt;
  }
  icon->setObjectName(QStringLiteral("tileIcon"));
  leading->addWidget(icon, 0, Qt::AlignHCenter);
  categoryLabel_ = new QLabel(this);
  categoryLabel_->setObjectName(QStringLiteral("tileCategory"));
  const QString categoryName = category ? category->name : tr3(this, "미분류", "未分類", "Uncategorized");
  categoryLabel_->setFixedWidth(kCategoryLabelWidth);
  categoryLabel_->setAlignment(Qt::AlignHCenter);
  QFont small = categoryLabel_->font();
  small.setPixelSize(10);
  categoryLabel_->setFont(small);
  categoryLabel_->setText(QFontMetrics(small).elidedText(categoryName, Qt::ElideRight, kCategoryLabelWidth));
  categoryLabel_->setToolTip(categoryName);
  categoryLabel_->setProperty("dimmed", paused);
  setStyleRole(categoryLabel_, StyleRole::secondaryText);
  leading->addWidget(categoryLabel_, 0, Qt::AlignHCenter);
  layout->addLayout(leading);

  auto* middle = new QVBoxLayout;
  middle->setSpacing(4);
  nameLabel_ = new QLabel(fixedExpense.name, this);
  nameLabel_->setObjectName(QStringLiteral("tileName"));
  nameLabel_->setTextFormat(Qt::PlainText);
  // The theme's sheet decides label fonts, so the strike goes through the sheet as well.
  nameLabel_->setProperty("dimmed", paused);
  setStyleRole(nameLabel_, StyleRole::tileName);
  nameLabel_->setMinimumWidth(40);
  middle->addWidget(nameLabel_);

  auto* subtitle = new QHBoxLayout;
  subtitle->setSpacing(8);
  auto* amount = new ElidedLabel(fixedExpense.formattedAmountWith(formatter), this);
  amount->setObjectName(QStringLiteral("tileAmount"));
  amount->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  QFont amountFont = amount->font();
  amountFont.setPixelSize(13);
  amountFont.setWeight(QFont::DemiBold);
  amount->setFont(amountFont);
  amount->setColor(dimmedWhen(theme.colorScheme().primary, paused));
  subtitle->addWidget(amount);
  if (fixedExpense.isExcludedFromBudget) {
    badge_ = new QLabel(tr3(this, "지출제외", "支出除外", "Exclude from total"), this);
    badge_->setObjectName(QStringLiteral("tileExcludedBadge"));
    setStyleRole(badge_, StyleRole::tileBadge);
    subtitle->addWidget(badge_);
  }
  subtitle->addStretch();
  middle->addLayout(subtitle);
  layout->addLayout(middle, 1);

  delete_ = new QPushButton(this);
  delete_->setObjectName(QStringLiteral("tileDeleteButton"));
  delete_->setIcon(MaterialIcons::instance().icon(QStringLiteral("delete_outline"), theme.colorScheme().error, 20));
  delete_->setFixedSize(32, 32);
  delete_->setToolTip(kDeleteText(this));
  delete_->setAccessibleName(kDeleteText(this));
  // A Tab stop after the row, shown while the row or the button has the focus; Enter on it deletes.
  delete_->setAutoDefault(true);
  setFocusKey(delete_, QStringLiteral("fixedExpense/%1/delete").arg(fixedExpense.id));
  setStyleRole(delete_, StyleRole::textButton);
  connect(delete_, &QPushButton::clicked, this, [this] {
    if (actions_.onDelete) actions_.onDelete();
  });
  layout->addWidget(delete_);
  // Keeps its place while hidden, so the row does not shift under the pointer.
  QSizePolicy keepSpace = delete_->sizePolicy();
  keepSpace.setRetainSizeWhenHidden(true);
  delete_->setSizePolicy(keepSpace);
  delete_->setVisible(false);

  switch_ = new ToggleSwitch(this);
  switch_->setObjectName(QStringLiteral("tileSwitch"));
  switch_->setChecked(fixedExpense.isActive);
  // What it switches, not only whose: on, the expense is registered each month.
  switch_->setAccessibleName(fixedExpense.name + QStringLiteral(", ") +
                             tr3(this, "자동 등록", "自動登録", "Auto-registration"));
  switch_->setToolTip(fixedExpense.name);
  setFocusKey(switch_, QStringLiteral("fixedExpense/%1/switch").arg(fixedExpense.id));
  onCheckChanged(switch_, this, [this](bool on) {
    // The switch shows the stored flag: a successful change rebuilds the list with the new one,
    // and a failed change must not leave the switch moved. A reader's Toggle changes it too.
    showChecked(switch_, fixedExpense_.isActive);
    if (actions_.onToggle) actions_.onToggle(on);
  });
  layout->addWidget(switch_);
  // The button stays while the focus moves from the row to it, and goes when it leaves both.
  connect(qApp, &QApplication::focusChanged, this, [this] { updateDeleteButton(); });
}

void FixedExpenseListTile::updateDeleteButton() {
  delete_->setVisible(actions_.onDelete && (underMouse() || hasFocus() || delete_->hasFocus()));
}

void FixedExpenseListTile::enterEvent(QEnterEvent* event) {
  QFrame::enterEvent(event);
  delete_->setVisible(static_cast<bool>(actions_.onDelete));
}

void FixedExpenseListTile::leaveEvent(QEvent* event) {
  QFrame::leaveEvent(event);
  updateDeleteButton();
}

void FixedExpenseListTile::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  updateDeleteButton();
}

void FixedExpenseListTile::focusOutEvent(QFocusEvent* event) {
  QFrame::focusOutEvent(event);
  updateDeleteButton();
}

void FixedExpenseListTile::contextMenuEvent(QContextMenuEvent* event) {
  if (!actions_.onDelete) return;
  QMenu menu(this);
  QAction* remove = menu.addAction(kDeleteText(this));
  remove->setObjectName(QStringLiteral("tileDeleteAction"));
  if (menu.exec(event->globalPos()) == remove) actions_.onDelete();
}

void FixedExpenseListTile::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (actions_.onTap) actions_.onTap();
      return;
    case Qt::Key_Space:
      switch_->click();
      return;
    case Qt::Key_Delete:
      if (actions_.onDelete) actions_.onDelete();
      return;
    default:
      QFrame::keyPressEvent(event);
  }
}

void FixedExpenseListTile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && actions_.onTap) {
    actions_.onTap();
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

}  // namespace brumelo

#include "moc_fixed_expense_list_tile.cpp"
