/*
 * Builds the category part of the budget page: a title, then one of four bodies, then the button
 * that opens the category budgets. The body is a spinner while loading, the failure sentence, the
 * cards, or a hint when no category has a budget. Cards and button run the same callback. The
 * section is built once from its arguments and has no way to change afterwards, so the page makes
 * a new one when the state changes.
 */
#include "features/budget/presentation/category_budget_section.h"

#include <QLabel>
#include <QPushButton>

#include "core/router/focus_return.h"
#include <QVBoxLayout>

#include "features/budget/presentation/category_budget_card.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"
#include "widgets/progress_spinner.h"

namespace brumelo {

// The returned holder belongs to `parent`; the caller only has to place it in a layout. The
// spinner has no text of its own, so it gets an accessible name.
QWidget* makeBudgetBusyIndicator(QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setObjectName(QStringLiteral("busyIndicator"));
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(24, 24, 24, 24);
  auto* spinner = new ProgressSpinner(36, 4, holder);
  spinner->setAccessibleName(
      tr3(holder, QStringLiteral("불러오는 중"), QStringLiteral("読み込み中"), QStringLiteral("Loading")));
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  return holder;
}

// `onTap` must hold a function: it is called without a check, and an empty one would throw on the
// first click. `entries` and `formatter` are used only during construction.
CategoryBudgetSection::CategoryBudgetSection(const std::vector<CategoryBudgetEntity>& entries, bool loading,
                                             const QString& failure, const CurrencyFormatter& formatter,
                                             std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("CategoryBudgetSection"));
  const AppColors& colors = AppColors::of(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QLabel* title = makePlainLabel(tr3(this, QStringLiteral("카테고리별 예산"), QStringLiteral("カテゴリー別予算"),
                                     QStringLiteral("Budget by Category")),
                                 16, QFont::DemiBold, colors.textPrimary(), this);
  title->setContentsMargins(4, 0, 4, 0);
  layout->addWidget(title);
  layout->addSpacing(12);

  // The order decides when several apply: loading hides an earlier failure, and a failure hides
  // the entries, so a failed read does not end up as the hint that nothing is set.
  if (loading) {
    layout->addWidget(makeBudgetBusyIndicator(this));
  } else if (!failure.isEmpty()) {
    auto* error = new QLabel(failure, this);
    error->setObjectName(QStringLiteral("categoryBudgetsFailure"));
    // Shown as it stands; with the default format, Qt could take a sentence containing tags for
    // rich text.
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    setStyleRole(error, StyleRole::errorLabel);
    error->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(error);
  } else {
    bool any = false;
    for (const CategoryBudgetEntity& entry : entries) {
      // Entries without a budget get no card. Three entries with no budget among them therefore
      // lead to the hint below, just like an empty list.
      if (!entry.hasBudget()) continue;
      any = true;
      auto* card = new CategoryBudgetCard(entry, formatter, this);
      // The callback is copied into each connection, so it outlives the constructor's argument.
      // With the section as context, the connection ends when the section is destroyed.
      connect(card, &QAbstractButton::clicked, this, [onTap] { onTap(); });
      layout->addWidget(card);
      layout->addSpacing(8);
    }
    if (!any) {
      auto* empty = new QFrame(this);
      empty->setObjectName(QStringLiteral("emptyCategoryBudgets"));
      setStyleRole(empty, StyleRole::bannerBox);
      auto* emptyLayout = new QVBoxLayout(empty);
      emptyLayout->setContentsMargins(24, 24, 24, 24);
      QLabel* text =
          makePlainLabel(tr3(this, QStringLiteral("카테고리별로 예산을 설정하면\n지출 현황을 더 쉽게 파악할 수 있어요"),
                             QStringLiteral("カテゴリーごとに予算を設定すると\n支出状況をもっと把握しやすくなります"),
                             QStringLiteral("Setting budgets by category helps you\ntrack spending more easily")),
                         12, QFont::Normal, colors.textSecondary(), empty);
      text->setAlignment(Qt::AlignCenter);
      // The sentences carry their own line break; wrapping handles widths too narrow for even
      // those lines.
      text->setWordWrap(true);
      emptyLayout->addWidget(text);
      layout->addWidget(empty);
    }
  }
  // Adds to the 8 already left after each card, so the last card stands 16 above the button.
  layout->addSpacing(8);
  // Built after every kind of body, so the category budgets can be opened while loading or after a
  // failure too.
  button_ = new QPushButton(tr3(this, QStringLiteral("카테고리 예산 설정"), QStringLiteral("カテゴリー予算設定"),
                                QStringLiteral("Set Category Budget")),
                            this);
  button_->setObjectName(QStringLiteral("setCategoryBudgetButton"));
  // The page rebuilds when the category budgets come back: the focus finds the new button.
  setFocusKey(button_, QStringLiteral("budget/categoryBudgets"));
  button_->setAutoDefault(true);  // Enter opens the category budgets, as Space and a click do
  setStyleRole(button_, StyleRole::outlinedButton);
  const QColor primary = AppTheme::active().colorScheme().primary;
  button_->setIcon(MaterialIcons::instance().icon(QStringLiteral("add"), primary, Metrics::iconSmall));
  button_->setIconSize(QSize(Metrics::iconSmall, Metrics::iconSmall));
  button_->setMinimumHeight(Metrics::controlHeight);
  connect(button_, &QPushButton::clicked, this, [onTap] { onTap(); });
  layout->addWidget(button_);
}

}  // namespace brumelo

#include "moc_category_budget_section.cpp"
