/*
 * Joins an icon button, a name field and an add button into one bar that stores no category itself
 * but reports through the callbacks. Typing reports the name, choosing an icon reports the icon
 * and may fill the name, and Return or the add button runs submit. The submit callback carries no
 * values, so its receiver works from the names and icons reported before it. The flag nameTyped_
 * decides whether an icon's label may still replace the name, and a submit resets it.
 */
#include "features/budget/presentation/new_category_input.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "theme/theme_metrics.h"
#include "core/async.h"
#include "features/budget/presentation/category_icon_button.h"
#include "features/budget/presentation/category_icon_picker_sheet.h"
#include "l10n/texts.h"
#include "shared/category_icons.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/material_icons.h"

namespace brumelo {

NewCategoryInput::NewCategoryInput(const QString& iconName, const QString& name, Callbacks callbacks, QWidget* parent)
    : QFrame(parent), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("NewCategoryInput"));
  const ColorScheme& scheme = AppTheme::active().colorScheme();
  setStyleRole(this, StyleRole::inputBar);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  icon_ = new CategoryIconButton(iconName, 48, 12, true, this);
  icon_->setObjectName(QStringLiteral("newCategoryIcon"));
  icon_->setCursor(Qt::PointingHandCursor);
  const QString pickText =
      tr3(this, QStringLiteral("아이콘 선택"), QStringLiteral("アイコン選択"), QStringLiteral("Select icon"));
  icon_->setToolTip(pickText);
  icon_->setAccessibleName(pickText);
  connect(icon_, &QAbstractButton::clicked, this, &NewCategoryInput::showIconPicker);
  layout->addWidget(icon_);

  field_ = new QLineEdit(name, this);
  field_->setObjectName(QStringLiteral("newCategoryName"));
  const QString hint = tr3(this, QStringLiteral("새 카테고리 이름"), QStringLiteral("新しいカテゴリー名"),
                           QStringLiteral("New category name"));
  field_->setPlaceholderText(hint);
  field_->setAccessibleName(hint);
  setStyleRole(field_, StyleRole::roomyField);
  // textEdited fires for the user's edits only, not for setText. A label filled in by an icon
  // choice, or a name from setValues, therefore leaves nameTyped_ false and the next icon may
  // replace it.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    nameTyped_ = true;
    updateAddButton();
    if (callbacks_.nameChanged) callbacks_.nameChanged(text);
  });
  connect(field_, &QLineEdit::returnPressed, this, &NewCategoryInput::submit);
  layout->addWidget(field_, 1);

  add_ = new QPushButton(this);
  add_->setObjectName(QStringLiteral("addCategoryButton"));
  add_->setIcon(MaterialIcons::instance().icon(QStringLiteral("add"), scheme.onPrimary, 24));
  add_->setIconSize(QSize(24, 24));
  add_->setMinimumSize(Metrics::touchTarget, Metrics::touchTarget);
  const QString addText = tr3(this, QStringLiteral("추가"), QStringLiteral("追加"), QStringLiteral("Add"));
  add_->setToolTip(addText);
  add_->setAccessibleName(addText);
  connect(add_, &QPushButton::clicked, this, &NewCategoryInput::submit);
  layout->addWidget(add_);
  updateAddButton();
}

void NewCategoryInput::setValues(const QString& iconName, const QString& name) {
  icon_->setIconName(iconName);
  // Setting the same text again would move the cursor to the end and drop the undo history in the
  // middle of typing.
  if (name != field_->text()) field_->setText(name);
  updateAddButton();
}

// A name of white space alone counts as empty, the same test submit makes.
void NewCategoryInput::updateAddButton() { add_->setEnabled(!field_->text().trimmed().isEmpty()); }

// Reports the icon but leaves the icon button as it is; setValues is what shows a new one. The
// label goes into the field only while the user has typed nothing since the last submit, and
// typing that was deleted again still counts.
void NewCategoryInput::applyChosenIcon(const QString& iconName) {
  if (callbacks_.iconChanged) callbacks_.iconChanged(iconName);
  if (nameTyped_) return;
  const QString label = CategoryIcons::labelOf(iconName);
  if (label.isEmpty()) return;
  field_->setText(label);
  updateAddButton();
  // setText does not emit textEdited, so the filled name has to be reported by hand.
  if (callbacks_.nameChanged) callbacks_.nameChanged(label);
}

void NewCategoryInput::showIconPicker() {
  // The lambda captures nothing: its closure is gone once the call returns, while parameters are
  // copied into the coroutine and outlast the wait. The QPointer turns null if the bar is
  // destroyed while the picker is open.
  runGuarded([](QPointer<NewCategoryInput> self, QString current) -> QCoro::Task<> {
    const std::optional<QString> chosen = co_await CategoryIconPickerSheet::pick(self, current);
    if (!chosen || !self) co_return;
    self->applyChosenIcon(*chosen);
  }(this, icon_->iconName()));
}

void NewCategoryInput::submit() {
  // Return reaches this even while the add button is disabled, so the name is tested again.
  if (field_->text().trimmed().isEmpty()) return;
  // Runs before the field is cleared. The clearing itself is not reported through nameChanged.
  if (callbacks_.submit) callbacks_.submit();
  field_->clear();
  field_->clearFocus();
  nameTyped_ = false;
  updateAddButton();
}

}  // namespace brumelo

#include "moc_new_category_input.cpp"
