/*
 * Lays out the month's installments as clickable cards, earliest first, under a heading with their
 * total. All of it happens in the constructor, which ends in one of three forms: a busy indicator,
 * a hidden empty widget or the full list. Nothing here updates the section afterwards, so new data
 * needs a new section. The icons and the reaction to a click come from the caller's callbacks.
 */
#include "features/budget/presentation/installment_section.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/currency/currency_formatter.h"
#include "core/saturating_add.h"
#include "features/budget/presentation/category_budget_section.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/category_icon.h"
#include "widgets/click_card.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

// The whole part of an amount, the fraction dropped toward zero.
qint64 installmentWholeAmount(double amount) { return truncatedAmount(amount); }

}  // namespace

// The day is taken in local time, so the same instant can fall on a different day in another time
// zone. The third of 12 payments on the 15th gives "3/12회차 · 15일"; with neither number known it
// starts with "1/1".
QString installmentBadgeText(const Expense& installment) {
  const QDate day = QDateTime::fromMSecsSinceEpoch(installment.date).date();
  return QStringLiteral("%1/%2회차 · %3일")
      .arg(installment.installmentCurrent.value_or(1))
      .arg(installment.installmentMonths.value_or(1))
      .arg(day.day());
}

// `iconOf` is called for each card and `onOpen` at each click without a test, so both have to hold
// a function whenever there are installments to show.
InstallmentSection::InstallmentSection(const std::vector<Expense>& installments, qint64 totalAmount, bool loading,
                                       const CurrencyFormatter& formatter,
                                       std::function<QString(const QString&)> iconOf,
                                       std::function<void(const Expense&)> onOpen, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("InstallmentSection"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Loading is tested before emptiness: a list that is empty only because it is still being read
  // shows the busy indicator and does not count as an empty section.
  if (loading) {
    layout->addWidget(makeBudgetBusyIndicator(this));
    return;
  }
  if (installments.empty()) {
    empty_ = true;
    // A child hidden explicitly stays hidden when its parent is shown, so the section takes no
    // room on the page.
    hide();
    return;
  }
  const AppColors& colors = AppColors::of(this);
  const ColorScheme& scheme = AppTheme::active().colorScheme();
  auto* header = new QHBoxLayout;
  header->setContentsMargins(4, 0, 4, 0);
  header->addWidget(
      makePlainLabel(QStringLiteral("💳 ") + tr3(this, QStringLiteral("이번 달 할부금"), QStringLiteral("今月の分割金"),
                                                QStringLiteral("This Month's Installments")),
                     16, QFont::DemiBold, colors.textPrimary(), this));
  header->addStretch(1);
  // The total is handed in and not added up from the cards, so the caller has to keep it in step
  // with the list.
  QLabel* total = makePlainLabel(formatter.format(totalAmount), 15, QFont::Bold, colors.textPrimary(), this);
  total->setObjectName(QStringLiteral("installmentTotal"));
  header->addWidget(total);
  layout->addLayout(header);
  layout->addSpacing(12);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("installmentPanel"));
  setStyleRole(panel, StyleRole::outlinedPanel);
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(8, 8, 8, 8);
  rows->setSpacing(4);
  // The list passed in is const, so a copy is sorted. The sort is stable: installments with the
  // same date keep the order they came in.
  std::vector<Expense> sorted = installments;
  std::ranges::stable_sort(sorted, {}, &Expense::date);
  for (const Expense& installment : sorted) {
    auto* card = new ClickCard({}, panel);
    card->setObjectName(QStringLiteral("installmentCard"));
    card->setAccessibleName(installment.store);
    card->setToolTip(installment.store);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);
    row->addWidget(new CategoryIcon(iconOf(installment.categoryId), 20, true, 40.0, 10.0, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* store = new ElidedLabel(installment.store, card);
    store->setObjectName(QStringLiteral("installmentStore"));
    store->setFont(AppTheme::font(14, QFont::Medium));
    store->setColor(scheme.onSurface);
    store->setMinimumWidth(40);
    texts->addWidget(store);
    QLabel* badge = makePlainLabel(installmentBadgeText(installment), 11, QFont::Medium, scheme.primary, card);
    badge->setObjectName(QStringLiteral("installmentBadge"));
    texts->addWidget(badge);
    row->addLayout(texts, 1);
    // An amount of 3333.9 is shown as 3333, since the fraction is cut off and not rounded.
    QLabel* amount = makePlainLabel(formatter.format(installmentWholeAmount(installment.amount)), 14, QFont::DemiBold,
                                    scheme.onSurface, card);
    amount->setObjectName(QStringLiteral("installmentAmount"));
    row->addWidget(amount);
    // Both are captured by value, because `sorted` and the parameters are gone when the
    // constructor returns, while a click can come at any later time.
    connect(card, &QAbstractButton::clicked, this, [onOpen, installment] { onOpen(installment); });
    rows->addWidget(card);
  }
  layout->addWidget(panel);
}

}  // namespace brumelo

#include "moc_installment_section.cpp"
