/*
 * Shows the categories that have a budget in a five column grid, with budget, spending, rate and a
 * bar. The panel keeps the last accepted budget list in budgets_, and the subscription, a new
 * month and a restyle all lead to draw(), which rebuilds the content from that list. The month
 * appears in the title alone; the rows depend on what the subscription delivered. draw() picks
 * between loading, error, hint and table, and table() builds the widgets.
 */
#include "features/statistics/presentation/category_budget_comparison_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "core/saturating_add.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/tinted_box.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/elided_label.h"
#include "widgets/fill_bar.h"

namespace brumelo {
namespace {

constexpr int kCompareLoadingHeight = 100;
constexpr int kCompareIconGlyph = 16;
constexpr int kCompareIconSquare = 28;
constexpr int kCompareBarHeight = 8;
// Width shares of the columns: category, budget, spent, usage, progress.
constexpr int kCompareShares[] = {3, 2, 2, 1, 2};

}  // namespace

// The model is held by reference and asked for its formatter on later draws, so it has to outlive
// the panel.
CategoryBudgetComparisonPanel::CategoryBudgetComparisonPanel(StatsTabModel& model, int month, QWidget* parent)
    : StatsCard({}, QStringLiteral("table_chart"), parent), model_(model), month_(month) {
  setObjectName(QStringLiteral("categoryBudgetComparisonPanel"));
  // Kept in a member, so the subscription belongs to the panel that its callback captures.
  subscription_ = model_.followCategoryBudgets([this](const CategoryBudgetsValue& next) {
    // A read again after a data change keeps the table on screen until it answers.
    if (next.isLoading() && budgets_.hasValue()) return;
    // A loading state is skipped while a list is held, but an error is not: a failed second read
    // replaces the table with the failure message.
    budgets_ = next;
    draw();
  });
  draw();
}

// The same month returns early, which spares rebuilding the whole table.
void CategoryBudgetComparisonPanel::setMonth(int month) {
  if (month == month_) return;
  month_ = month;
  draw();
}

// The loading and error states are sorted out first, so value() is reached only when neither
// holds.
void CategoryBudgetComparisonPanel::draw() {
  setTitle(QString::number(month_) + QStringLiteral("월 카테고리별 예산 vs 지출"));
  if (budgets_.isLoading()) return setContent(makeLoading(kCompareLoadingHeight));
  if (budgets_.hasError()) return setContent(makeMessage(QStringLiteral("로드 실패"), kCompareLoadingHeight));
  // Entries without a budget are dropped and the rest keep their order. If none is left, a hint to
  // set budgets takes the table's place.
  std::vector<CategoryBudgetEntity> budgeted;
  for (const CategoryBudgetEntity& entry : budgets_.value())
    if (entry.hasBudget()) budgeted.push_back(entry);
  if (budgeted.empty())
    return setContent(
        makeMessage(QStringLiteral("카테고리 예산을 설정하면 비교 분석을 보여드립니다"), kCompareLoadingHeight));
  setContent(table(budgeted));
}

// Row 0 is the header, and an entry then takes two grid rows, a divider and its figures. The third
// category, for example, has its divider in row 5 and its figures in row 6. The content is
// returned unattached to the card; draw() passes it to setContent().
QWidget* CategoryBudgetComparisonPanel::table(const std::vector<CategoryBudgetEntity>& budgeted) {
  const StatsPalette palette = StatsPalette::of(this);
  const CurrencyFormatter formatter = model_.formatter().state();
  auto* content = new QWidget(this);
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(Metrics::spaceS);
  grid->setVerticalSpacing(0);
  // The shares add up to 10, so the category column aims at three tenths of the width and the
  // usage column at one tenth, as far as the minimum widths allow.
  for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, kCompareShares[c]);

  auto* header = new TintedBox(palette.surface, {}, 0, content);
  // The background spans all five columns of row 0, the cells the titles use too. It is created
  // before them, and later siblings lie on top, so the titles stay visible.
  grid->addWidget(header, 0, 0, 1, 5);
  const QString titles[] = {QStringLiteral("카테고리"), QStringLiteral("예산"), QStringLiteral("지출"),
                            QStringLiteral("사용률"), QStringLiteral("진행")};
  const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignHCenter};
  for (int c = 0; c < 5; ++c) {
    QLabel* title = makeStatsLabel(titles[c], Metrics::textCaption, QFont::DemiBold, palette.textSecondary, content);
    title->setAlignment(aligns[c] | Qt::AlignVCenter);
    title->setContentsMargins(0, Metrics::spaceS, 0, Metrics::spaceS);
    grid->addWidget(title, 0, c);
  }
  int row = 1;
  for (const CategoryBudgetEntity& entry : budgeted) {
    auto* divider = new TintedBox(palette.border, {}, 0, content);
    divider->setFixedHeight(1);
    // The increment moves on to the row for the figures; the one at the end of the loop moves on
    // to the next divider.
    grid->addWidget(divider, row++, 0, 1, 5);
    const bool over = entry.isOverBudget();
    auto* name = new QWidget(content);
    auto* nameRow = new QHBoxLayout(name);
    nameRow->setContentsMargins(0, Metrics::spaceS, 0, Metrics::spaceS);
    nameRow->setSpacing(Metrics::spaceS);
    nameRow->addWidget(new CategoryIcon(entry.emoji, kCompareIconGlyph, true, kCompareIconSquare, 6, name));
    auto* label = new ElidedLabel(entry.categoryName, name);
    label->setFont(AppTheme::font(Metrics::textSmall));
    label->setColor(palette.textPrimary);
    // Lets a long category name shrink and be elided, so it does not push the figure columns
    // aside.
    label->setMinimumWidth(0);
    nameRow->addWidget(label, 1);
    grid->addWidget(name, row, 0);
    // hasBudget() has filtered the entries already; value_or(0) keeps the read defined should the
    // amount still be unset.
    QLabel* budget = makeStatsLabel(formatter.format(entry.budgetAmount.value_or(0)), Metrics::textSmall, QFont::Normal,
                                    palette.textSecondary, content);
    QLabel* used = makeStatsLabel(formatter.format(entry.usedAmount), Metrics::textSmall, QFont::DemiBold,
                                  over ? palette.over : palette.textPrimary, content);
    used->setObjectName(QStringLiteral("usedAmount"));
    // usageRate is a fraction, so 0.75 shows as "75%", rounded to a whole number.
    QLabel* usage =
        makeStatsLabel(QString::number(roundedAmount(entry.usageRate * 100)) + QStringLiteral("%"), Metrics::textSmall,
                       over ? QFont::Bold : QFont::Normal, over ? palette.over : palette.textSecondary, content);
    usage->setObjectName(QStringLiteral("usageRate"));
    for (QLabel* figure : {budget, used, usage}) figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(budget, row, 1);
    grid->addWidget(used, row, 2);
    grid->addWidget(usage, row, 3);
    // The bar takes the fraction itself, not the percentage. Over budget, the spent amount, the
    // rate and the bar share one warning colour, while the budget figure stays muted.
    grid->addWidget(new FillBar(entry.usageRate, over ? palette.over : palette.accent,
                                {kCompareBarHeight, 3, palette.border, false}, content),
                    row, 4, Qt::AlignVCenter);
    ++row;
  }
  return content;
}

}  // namespace brumelo

#include "moc_category_budget_comparison_panel.cpp"
