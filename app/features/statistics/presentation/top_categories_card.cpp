/*
 * Builds the card once, in the constructor, from the list in the order given: position decides the
 * rank, and nothing is sorted or cut here. An empty list gives a box with a dimmed icon and one
 * line of text, and the constructor returns there. Otherwise a title with the count stands over
 * one outlined box, where categoryRow lays out each entry and RankBadge paints its circle in the
 * colour from topCategoryRankColor.
 */
#include "features/statistics/presentation/top_categories_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "features/statistics/domain/weekly_chart_model.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

constexpr int kRankSide = 24;
constexpr double kRankFillAlpha = 0.15;
constexpr double kTopEmptyIconOpacity = 0.4;

// The rank in a small circle of its colour.
class RankBadge : public QWidget {
  Q_OBJECT

 public:
  RankBadge(int rank, QWidget* parent) : QWidget(parent), rank_(rank) {
    setFixedSize(kRankSide, kRankSide);
    // The number is painted rather than held in a label, so this name is what tells a screen
    // reader the rank.
    setAccessibleName(QString::number(rank));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = topCategoryRankColor(rank_);
    // A copy, because the same colour is used twice: at 15 % for the disc and at full strength for
    // the digit.
    QColor fill = color;
    fill.setAlphaF(kRankFillAlpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(color);
    painter.setFont(AppTheme::font(Metrics::textCaption, QFont::Bold));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(rank_));
  }

 private:
  int rank_;
};

QFrame* outlinedBox(QWidget* parent) {
  auto* box = new QFrame(parent);
  setStyleRole(box, StyleRole::summaryBox);
  return box;
}

QWidget* categoryRow(const CategorySummary& category, int rank, const CurrencyConfig& config, QWidget* parent) {
  const AppColors& colors = AppColors::of(parent);
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("topCategoryRow"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  layout->setSpacing(Metrics::spaceM);
  layout->addWidget(new RankBadge(rank, row));
  layout->addWidget(new CategoryIconSmall(category.emoji, Metrics::icon, row));
  auto* names = new QVBoxLayout;
  names->setSpacing(Metrics::spaceXxs);
  names->addWidget(makePlainLabel(category.categoryName, Metrics::textBody, QFont::Medium, colors.textPrimary(), row));
  // One decimal, with no scaling: 33.333 reads "33.3%", so the share must already be on a scale of
  // 0 to 100.
  names->addWidget(makePlainLabel(QString::number(category.percentage, 'f', 1) + QStringLiteral("%"),
                                  Metrics::textCaption, QFont::Normal, colors.textSecondary(), row));
  // The stretch gives the names the spare width and so pushes the amount to the right edge.
  layout->addLayout(names, 1);
  layout->addWidget(makePlainLabel(weeklyCardAmount(category.amount, config), Metrics::textBody, QFont::Bold,
                                   colors.textPrimary(), row));
  return row;
}

}  // namespace

// Ranks outside 1 to 3 take the nearest colour, so a longer list cannot read past the array: rank
// 5 is clamped to 3, index 2, bronze, and rank 0 becomes gold.
QColor topCategoryRankColor(int rank) {
  static constexpr std::array<QRgb, 3> kColors{0xFFFFA000, 0xFF78909C, 0xFF8D6E63};
  return QColor::fromRgba(kColors[static_cast<std::size_t>(std::clamp(rank, 1, 3) - 1)]);
}

TopCategoriesCard::TopCategoriesCard(const std::vector<CategorySummary>& categories, const CurrencyConfig& config,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("topCategoriesCard"));
  const AppColors& colors = AppColors::of(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Metrics::spaceM);
  if (categories.empty()) {
    QFrame* box = outlinedBox(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl);
    column->setSpacing(Metrics::spaceS);
    QColor dimmed = colors.textSecondary();
    dimmed.setAlphaF(kTopEmptyIconOpacity);
    auto* icon = new QLabel(box);
    icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("category"), dimmed, Metrics::iconLarge));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* text =
        makePlainLabel(tr3(this, "이번 주 지출 내역이 없어요", "今週の支出履歴がありません", "No expenses this week"),
                       Metrics::textBody, QFont::Normal, colors.textSecondary(), box);
    text->setObjectName(QStringLiteral("topCategoriesEmpty"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    layout->addWidget(box);
    return;
  }
  // The title counts the entries received: two categories read "Top 2 Spending Categories".
  const QString n = QString::number(categories.size());
  layout->addWidget(makePlainLabel(
      tr3(this, "지출 카테고리 TOP " + n, "支出カテゴリー TOP " + n, "Top " + n + " Spending Categories"),
      Metrics::textTitle, QFont::Bold, colors.textPrimary(), this));
  QFrame* box = outlinedBox(this);
  auto* column = new QVBoxLayout(box);
  // No margins or spacing here, so the dividers run from edge to edge; the rows bring their own
  // padding.
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (std::size_t i = 0; i < categories.size(); ++i) {
    // A divider goes before each row but the first, so three rows have two.
    if (i > 0) {
      auto* divider = new QFrame(box);
      setStyleRole(divider, StyleRole::divider);
      column->addWidget(divider);
    }
    column->addWidget(categoryRow(categories[i], static_cast<int>(i) + 1, config, box));
  }
  layout->addWidget(box);
}

}  // namespace brumelo

#include "top_categories_card.moc"

#include "moc_top_categories_card.cpp"
