/*
 * Builds the card for one category: icon, name and usage text beside the budget amount, then a
 * usage bar and a line for what is left or overspent. One accent colour, chosen from the usage
 * rate, is shared by the usage text and the bar, so the two agree. Everything is read from the
 * entry during construction and the entry is not kept, so changed spending needs a new card. The
 * bar is a small widget private to this source; its Q_OBJECT is the reason for the .moc include at
 * the end.
 */
#include "features/budget/presentation/category_budget_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "core/currency/currency_formatter.h"
#include "features/budget/presentation/budget_colors.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/category_icon.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

// The usage bar: the rate clamped to 0..1 in the accent colour on a faint track of it.
class BudgetUsageBar : public QWidget {
  Q_OBJECT

 public:
  // Clamping keeps the fill inside the widget: a rate of 1.25 draws a full bar, the same as 1. The
  // width may grow with the card, while the height stays at 8.
  BudgetUsageBar(double rate, QColor accent, QWidget* parent)
      : QWidget(parent), rate_(std::clamp(rate, 0.0, 1.0)), accent_(accent) {
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = accent_;
    track.setAlphaF(0.2);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(back, track);
    // At 0 only the track is drawn.
    if (rate_ <= 0) return;
    QPainterPath bar;
    // The width is worked out on each paint, so the bar follows a resize: at 200 pixels wide, a
    // rate of 0.65 fills 130.
    bar.addRoundedRect(QRectF(0, 0, width() * rate_, height()), 4, 4);
    painter.fillPath(bar, accent_);
  }

 private:
  double rate_;
  QColor accent_;
};

}  // namespace

CategoryBudgetCard::CategoryBudgetCard(const CategoryBudgetEntity& entry, const CurrencyFormatter& formatter,
                                       QWidget* parent)
    : ClickCard({}, parent) {
  // The category id makes the name differ from card to card, so a single one can be found among
  // its siblings.
  setObjectName(QStringLiteral("CategoryBudgetCard:") + entry.categoryId);
  const ColorScheme& scheme = AppTheme::active().colorScheme();
  const AppColors& colors = AppColors::of(this);
  // Set before the usage text and the bar are built, as both take it.
  accent_ = budgetColors::usage(entry.usageRate, scheme.primary);
  QColor border = colors.border();
  border.setAlphaF(0.5);
  setBorder(border);
  setFill(colors.cardBackground());
  setAccessibleName(entry.categoryName);
  // Gives the whole name when the label is too narrow for it.
  setToolTip(entry.categoryName);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(new CategoryIcon(entry.emoji, 20, true, 40.0, 10.0, this));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* name = makePlainLabel(entry.categoryName, 16, QFont::DemiBold, scheme.onSurface, this);
  // An explicit minimum replaces the one Qt derives from the text, so a long name can give way
  // down to 40 pixels instead of forcing the card wider.
  name->setMinimumWidth(40);
  texts->addWidget(name);
  usage_ = makePlainLabel(
      entry.usageRateText() + tr3(this, QStringLiteral(" 사용"), QStringLiteral(" 使用"), QStringLiteral(" used")), 12,
      QFont::Medium, accent_, this);
  usage_->setObjectName(QStringLiteral("usageText"));
  texts->addWidget(usage_);
  // The texts take the spare width, which keeps the amount at the right edge.
  top->addLayout(texts, 1);
  // An entry without a budget shows as an amount of 0; the value is never read while absent.
  QLabel* amount =
      makePlainLabel(formatter.format(entry.budgetAmount.value_or(0)), 16, QFont::Bold, scheme.onSurface, this);
  amount->setObjectName(QStringLiteral("budgetAmount"));
  top->addWidget(amount);
  layout->addLayout(top);
  layout->addSpacing(12);
  layout->addWidget(new BudgetUsageBar(entry.usageRate, accent_, this));
  layout->addSpacing(8);
  // Only a remainder below 0 counts as over: -1 takes this branch, while a budget used up exactly
  // takes the other and shows 0 as remaining.
  if (entry.remaining < 0) {
    remainder_ =
        makePlainLabel(formatter.format(entry.remaining) +
                           tr3(this, QStringLiteral(" 초과"), QStringLiteral(" 超過"), QStringLiteral(" over")),
                       12, QFont::DemiBold, budgetColors::over(), this);
  } else {
    remainder_ =
        makePlainLabel(formatter.format(entry.remaining) + tr3(this, QStringLiteral(" 남았어요"),
                                                               QStringLiteral(" 残り"), QStringLiteral(" remaining")),
                       12, QFont::Normal, colors.textSecondary(), this);
  }
  remainder_->setObjectName(QStringLiteral("remainderText"));
  layout->addWidget(remainder_);
}

}  // namespace brumelo

#include "category_budget_card.moc"

#include "moc_category_budget_card.cpp"
