/*
 * Lays out one category's card in the constructor, in three layers from top to bottom: the icon
 * with name, share and amount, the share bar, and a budget line when a budget above zero exists.
 * Nothing is rebuilt afterwards, so a changed item or theme colour needs a new card. The budget
 * state shows twice: the border turns red through isOverBudget(), while the pill takes its colour
 * from budgetStatusColor(). The icon widget is declared in this source file with Q_OBJECT, which
 * is why its .moc is included at the end.
 */
#include "features/statistics/presentation/category_analysis_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/currency/currency_formatter.h"
#include "features/statistics/domain/category_chart_model.h"
#include "features/statistics/presentation/pill_label.h"
#include "features/statistics/presentation/stats_palette.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/fill_bar.h"
#include "widgets/plain_label.h"
#include "widgets/plain_tool_tip.h"

namespace brumelo {
namespace {

constexpr int kCardMarkBox = 40;
constexpr int kCardMarkRadius = 10;
constexpr int kCardMarkGlyph = 20;
constexpr double kCardTintAlpha = 0.2;
constexpr double kCardPillAlpha = 0.1;
constexpr double kCardBorderAlpha = 0.5;
// These are ARGB values with an opaque leading byte, read back with QColor::fromRgba so that the
// alpha byte is kept.
constexpr QRgb kOver = 0xFFF44336;
constexpr QRgb kWarning = 0xFFFF9800;
constexpr QRgb kWithin = 0xFF4CAF50;

// Takes the colour by value, so the caller's copy stays as it was. The alpha is replaced, not
// multiplied: 0.2 on a half transparent colour gives 0.2, not 0.1.
QColor cardTone(QColor color, double alpha) {
  color.setAlphaF(alpha);
  return color;
}

// The category's icon on a rounded tint of its colour.
class TintedMark : public QWidget {
  Q_OBJECT

 public:
  TintedMark(QString iconName, const QColor& color, QWidget* parent)
      : QWidget(parent), iconName_(std::move(iconName)), color_(color) {
    setFixedSize(kCardMarkBox, kCardMarkBox);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cardTone(color_, kCardTintAlpha));
    painter.drawRoundedRect(QRectF(rect()), kCardMarkRadius, kCardMarkRadius);
    // Painted after the tint, over the same rectangle, so the glyph lies on top. The brightness is
    // read at paint time, so a repaint after a theme change picks up the new one.
    CategoryIcon::paint(painter, QRectF(rect()), iconName_, kCardMarkGlyph, false, std::nullopt, std::nullopt,
                        AppTheme::active().brightness());
  }

 private:
  QString iconName_;
  QColor color_;
};

}  // namespace

// A status other than over and warning falls through to green, so the function returns a colour
// for whatever budgetStatus() answers.
QColor budgetStatusColor(const CategoryAnalysisItem& item) {
  switch (budgetStatus(item)) {
    case BudgetStatus::over:
      return QColor::fromRgba(kOver);
    case BudgetStatus::warning:
      return QColor::fromRgba(kWarning);
    default:
      return QColor::fromRgba(kWithin);
  }
}

CategoryAnalysisCard::CategoryAnalysisCard(const CategoryAnalysisItem& item, const QColor& color,
                                           const CurrencyFormatter& formatter, QWidget* parent)
    : ClickCard(item.categoryName + QStringLiteral(", ") + formatter.format(item.amount), parent) {
  setObjectName(QStringLiteral("categoryAnalysisCard"));
  const AppColors& colors = AppColors::of(this);
  setFill(colors.cardBackground());
  // Both borders are drawn at half strength; over budget changes the hue alone.
  setBorder(item.isOverBudget() ? cardTone(QColor::fromRgba(kOver), kCardBorderAlpha)
                                : cardTone(colors.border(), kCardBorderAlpha));
  setRadius(Metrics::radiusMedium);
  setPlainToolTip(this, item.categoryName);  // a name such as "<b>x</b>" shows as typed
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, Metrics::spaceL);
  layout->setSpacing(Metrics::spaceM);

  auto* top = new QHBoxLayout;
  top->setSpacing(Metrics::spaceM);
  // The item's emoji field serves as the icon name here.
  top->addWidget(new TintedMark(item.emoji, color, this));
  auto* names = new QVBoxLayout;
  names->setSpacing(Metrics::spaceXxs);
  names->addWidget(makePlainLabel(item.categoryName, Metrics::textBody, QFont::DemiBold, colors.textPrimary(), this));
  names->addWidget(
      makePlainLabel(item.percentageText(), Metrics::textCaption, QFont::Normal, colors.textSecondary(), this));
  // The stretch of 1 gives the names the spare width and pushes the amount to the right edge.
  top->addLayout(names, 1);
  QLabel* amount =
      makePlainLabel(formatter.format(item.amount), Metrics::textBodyLarge, QFont::Bold, colors.textPrimary(), this);
  amount->setObjectName(QStringLiteral("categoryAmount"));
  top->addWidget(amount);
  layout->addLayout(top);
  layout->addWidget(new FillBar(item.percentage, color, {6, 4, withOpacity(color, 0.2), true}, this));

  // A budget of 0 counts as none. The block is then skipped and pill_ stays null, so a caller of
  // budgetPill() has to check it.
  if (item.budgetAmount && *item.budgetAmount > 0) {
    auto* budget = new QHBoxLayout;
    const QString budgetText = tr3(this, "예산: ", "予算: ", "Budget: ") + formatter.format(*item.budgetAmount);
    budget->addWidget(makePlainLabel(budgetText, Metrics::textSmall, QFont::Normal, colors.textSecondary(), this));
    budget->addStretch(1);
    const QColor status = budgetStatusColor(item);
    const QString rate = item.budgetUsageRateText();
    // One status colour yields both pill colours, at full strength and at a tenth of it.
    pill_ = new PillLabel(tr3(this, rate + " 사용", rate + "使用", rate + " used"), status,
                          cardTone(status, kCardPillAlpha), Metrics::radiusMedium, this);
    pill_->setObjectName(QStringLiteral("budgetPill"));
    budget->addWidget(pill_);
    layout->addLayout(budget);
  }
}

}  // namespace brumelo

#include "category_analysis_card.moc"

#include "moc_category_analysis_card.cpp"
