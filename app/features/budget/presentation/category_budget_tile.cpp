/*
 * Builds one category row and keeps it in step with its item. setItem() pushes the item into the
 * icon, the name and the field, but leaves the field's text alone while it has the focus. User
 * changes go out through the two callbacks and are not stored in item_, so the owner has to call
 * setItem() before a new icon or amount style shows.
 */
#include "features/budget/presentation/category_budget_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "core/async.h"
#include "core/currency/thousands_separator_input_formatter.h"
#include "features/budget/presentation/budget_amount_text.h"
#include "features/budget/presentation/category_icon_button.h"
#include "features/budget/presentation/category_icon_picker_sheet.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/plain_label.h"

namespace brumelo {

CategoryBudgetTile::CategoryBudgetTile(const CategoryBudgetItem& item, const QString& currencySymbol,
                                       AmountChanged onAmount, IconChosen onIcon, QWidget* parent)
    : QFrame(parent), item_(item), onAmount_(std::move(onAmount)), onIcon_(std::move(onIcon)) {
  setObjectName(QStringLiteral("CategoryBudgetTile:") + item.categoryId);
  const AppColors& colors = AppColors::of(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(12);

  icon_ = new CategoryIconButton(item.emoji, 44, 10, false, this);
  icon_->setObjectName(QStringLiteral("categoryIcon"));
  const QString iconText =
      tr3(this, QStringLiteral("아이콘 변경: "), QStringLiteral("アイコン変更: "), QStringLiteral("Change icon: ")) +
      item.name;
  icon_->setToolTip(iconText);
  icon_->setAccessibleName(iconText);
  connect(icon_, &QAbstractButton::clicked, this, &CategoryBudgetTile::showIconPicker);
  layout->addWidget(icon_);

  name_ = makePlainLabel(item.name, 16, QFont::Medium, colors.textPrimary(), this);
  name_->setMinimumWidth(40);
  layout->addWidget(name_, 1);

  field_ = new QLineEdit(groupedAmountText(item.budgetAmount.value_or(0)), this);
  field_->setObjectName(QStringLiteral("budgetField"));
  field_->setFixedWidth(160);
  field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  field_->setInputMethodHints(Qt::ImhDigitsOnly);
  field_->setAccessibleName(item.name);
  ThousandsSeparatorInputFormatter::installOn(field_);
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::returnPressed, this, &CategoryBudgetTile::saveAmount);
  layout->addWidget(field_);
  QLabel* suffix = makePlainLabel(currencySymbol, 14, QFont::Normal, colors.textTertiary(), this);
  suffix->setObjectName(QStringLiteral("currencySuffix"));
  layout->addWidget(suffix);
  // Sets what the widgets above were not given: whether the icon can be pressed, its cursor and
  // the amount's style. It touches all three of icon_, name_ and field_, so it has to come after
  // they are created.
  setItem(item);
}

void CategoryBudgetTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), AppTheme::active().colorScheme().surface);
  // The divider is the bottom row of pixels: at a height of 68 it lies at y = 67.
  painter.fillRect(QRect(0, height() - 1, width(), 1), AppColors::of(this).dividerLight());
}

// The field loses its focus while it is deleted; by then nothing may be told of it.
CategoryBudgetTile::~CategoryBudgetTile() { field_->removeEventFilter(this); }

void CategoryBudgetTile::setItem(const CategoryBudgetItem& item) {
  item_ = item;
  icon_->setIconName(item.emoji);
  icon_->setCursor(item.isDefault ? Qt::ArrowCursor : Qt::PointingHandCursor);
  // A built-in category keeps its icon: its button is unavailable (a reader says so) and no stop
  // on the way through the screen.
  icon_->setEnabled(!item.isDefault);
  icon_->setFocusPolicy(item.isDefault ? Qt::NoFocus : Qt::StrongFocus);
  name_->setText(item.name);
  if (!editing_) field_->setText(groupedAmountText(item.budgetAmount.value_or(0)));
  applyAmountLook();
}

// Goes by the item and not by the typed text, so the style changes with the next setItem() and not
// while typing. A budget of 0 looks the same as none.
void CategoryBudgetTile::applyAmountLook() {
  const bool hasBudget = item_.budgetAmount && *item_.budgetAmount >= 1;
  setStyleRole(field_, hasBudget ? StyleRole::inlineAmount : StyleRole::inlineAmountUnset);
}

bool CategoryBudgetTile::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::FocusIn) {
      editing_ = true;
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, field_, [field = field_] { field->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
      // Cleared before saving, so that a setItem() called in answer to the callback may already
      // put the regrouped amount into the field. The reason for the loss of focus is not checked:
      // switching to another window saves too.
      editing_ = false;
      saveAmount();
    }
  }
  // The events are only observed; the field still gets them for its own handling.
  return QFrame::eventFilter(watched, event);
}

// Runs on Enter and again when the field is left, so the callback can get the same amount twice
// and has to cope with that. Anything below 1 is passed on as no budget: 0 becomes none, 1 stays
// 1.
void CategoryBudgetTile::saveAmount() {
  const qint64 amount = amountFromGroupedText(field_->text());
  onAmount_(amount < 1 ? std::nullopt : std::optional<qint64>(amount));
}

void CategoryBudgetTile::showIconPicker() {
  if (item_.isDefault) return;
  // The lambda captures nothing and takes its values as parameters, because those are copied into
  // the coroutine's frame, while captures would be gone with the temporary lambda once the
  // coroutine is suspended.
  runGuarded([](QPointer<CategoryBudgetTile> self, QString current) -> QCoro::Task<> {
    const std::optional<QString> chosen = co_await CategoryIconPickerSheet::pick(self, current);
    // The tile may have been deleted while the sheet was open; the QPointer is null then. No
    // choice leaves the icon as it was.
    if (!chosen || !self) co_return;
    self->onIcon_(*chosen);
  }(this, item_.emoji));
}

}  // namespace brumelo

#include "moc_category_budget_tile.cpp"
