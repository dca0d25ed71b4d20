/*
 * Shows a month's budget verdict, the categories over their budget and the number of days without
 * spending. draw() first looks at the state of the review service, then gives the month's key to
 * the query and shows a loading view, a message or the finished content, depending on the result.
 * It also hands itself to the query as a callback, so it has to work from the beginning on each
 * call: it clears the stored verdict and builds its widgets anew.
 */
#include "features/statistics/presentation/budget_insights_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/saturating_add.h"
#include "features/budget/domain/no_budget_texts.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "features/statistics/presentation/tinted_box.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/icon_label.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

// Shared by the loading view and the messages, so one can replace the other at the same requested
// height.
constexpr int kInsightLoadingHeight = 150;
constexpr int kInsightIcon = 18;
constexpr int kInsightSmallIcon = 14;
constexpr std::size_t kInsightShownOver = 5;

}  // namespace

BudgetInsightsPanel::BudgetInsightsPanel(StatsTabModel& model, std::function<void(const QString&)> open,
                                         QWidget* parent)
    : StatsPanel(model, QStringLiteral("예산 인사이트"), QStringLiteral("lightbulb"), parent), open_(std::move(open)) {
  setObjectName(QStringLiteral("budgetInsightsPanel"));
}

// Builds the box and, on the way, stores its sentence in verdict_, so calling it changes the
// panel's state. The widgets get the box or the given parent as their parent, which deletes them
// with it.
QWidget* BudgetInsightsPanel::verdictBox(const MonthlyReviewEntity& review, QWidget* parent) {
  const StatsPalette palette = StatsPalette::of(this);
  const CurrencyFormatter formatter = model_.formatter().state();
  // Without a budget there is nothing to be within or over: the box says so, in no verdict's colour.
  const bool noBudget = review.totalBudget < 1;
  // Spending equal to the budget still counts as within. With a budget of 300,000 and 320,000
  // spent, the sentence below names the excess of 20,000.
  const bool over = !noBudget && review.totalBudget < review.totalSpent;
  const QColor tone = noBudget ? palette.accent : over ? palette.over : palette.good;
  if (noBudget) {
    verdict_ = kNoBudgetSetText(this);
  } else if (over) {
    verdict_ = QStringLiteral("예산을 ") + formatter.format(saturatingSubtract(review.totalSpent, review.totalBudget)) +
               QStringLiteral(" 초과했어요");
  } else {
    verdict_ = QStringLiteral("예산 내에서 잘 관리하고 있어요!");
  }
  auto* verdict = new TintedBox(withOpacity(tone, 0.08), {}, Metrics::radiusSmall, parent);
  verdict->setObjectName(QStringLiteral("verdictBox"));
  auto* verdictRow = new QHBoxLayout(verdict);
  verdictRow->setContentsMargins(Metrics::spaceM, Metrics::spaceM, Metrics::spaceM, Metrics::spaceM);
  const QString icon = noBudget ? QStringLiteral("info")
                       : over   ? QStringLiteral("warning")
                                : QStringLiteral("thumb_up");
  verdictRow->addWidget(iconLabel(icon, tone, kInsightIcon, verdict), 0, Qt::AlignTop);
  // Without a budget only the icon and the box take the accent colour; the sentence keeps the
  // normal text colour.
  QLabel* verdictText =
      makeStatsLabel(verdict_, Metrics::textSmall, QFont::DemiBold, noBudget ? palette.textPrimary : tone, verdict);
  verdictText->setObjectName(QStringLiteral("verdictText"));
  verdictText->setWordWrap(true);
  verdictRow->addWidget(verdictText, 1);
  // The button has nothing to call without an open callback, so the box then shows just the
  // sentence.
  if (noBudget && open_) {
    auto* set = new QPushButton(kSetBudgetText(this), verdict);
    set->setObjectName(QStringLiteral("setBudgetButton"));
    setStyleRole(set, StyleRole::tonalButton);
    set->setAutoDefault(true);
    set->setCursor(Qt::PointingHandCursor);
    // Giving the panel as context ends the connection when the panel is destroyed, so the lambda
    // can't reach a deleted open_.
    connect(set, &QPushButton::clicked, this, [this] { open_(kBudgetSettingsLocation); });
    verdictRow->addWidget(set, 0, Qt::AlignVCenter);
  }
  return verdict;
}

void BudgetInsightsPanel::draw() {
  // Cleared before the early returns, so that a loading or failed panel doesn't keep the sentence
  // of an earlier draw.
  verdict_.clear();
  const ReviewServiceValue& service = model_.reviewService().state();
  if (service.hasError()) return setContent(makeMessage(QStringLiteral("로드 실패"), kInsightLoadingHeight));
  // Returning here leaves the query untouched until the service has finished loading.
  if (service.isLoading()) return setContent(makeLoading(kInsightLoadingHeight));
  // Copied so that the fetch lambda keeps the month it was made for, even if key_ changes before
  // it runs.
  const StatsQueryKey key = key_;
  query_.update(
      key, [this, key] { return model_.monthlyReview(key.year, key.month); }, [this] { draw(); });
  const auto* result = query_.result();
  // A null result means the query has nothing to show yet, which is different from a result that
  // holds a failure.
  if (!result) return setContent(makeLoading(kInsightLoadingHeight));
  if (result->isFailure()) return setContent(makeMessage(QStringLiteral("데이터 없음"), kInsightLoadingHeight));
  // Refers into the query's result and is used only during this call; the widgets get texts made
  // from it.
  const MonthlyReviewEntity& review = result->data();
  const StatsPalette palette = StatsPalette::of(this);

  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceM);
  column->addWidget(verdictBox(review, content));

  // The heading and its lines are left out together when no category is over.
  if (!review.overBudgetCategories.empty()) {
    column->addWidget(
        makeStatsLabel(QStringLiteral("주의가 필요한 카테고리"), Metrics::textSmall, QFont::DemiBold, {}, content));
    // Entries after the fifth are not shown, and the order is the one the review gives.
    for (std::size_t i = 0; i < review.overBudgetCategories.size() && i < kInsightShownOver; ++i) {
      const OverBudgetCategory& category = review.overBudgetCategories[i];
      auto* line = new QHBoxLayout;
      line->setSpacing(Metrics::spaceS);
      line->addWidget(iconLabel(QStringLiteral("warning_amber"), palette.warning, kInsightSmallIcon, content));
      QLabel* name = makeStatsLabel(category.emoji + QStringLiteral(" ") + category.categoryName, Metrics::textSmall,
                                    QFont::Normal, {}, content);
      name->setWordWrap(true);
      line->addWidget(name, 1);
      line->addWidget(
          makeStatsLabel(category.overRateText(), Metrics::textSmall, QFont::DemiBold, palette.over, content));
      // The line was made without a parent; addLayout makes the column its owner. The labels in it
      // belong to the content widget.
      column->addLayout(line);
    }
  }
  auto* days = new TintedBox(withOpacity(palette.accent, 0.06), {}, Metrics::radiusSmall, content);
  auto* daysRow = new QHBoxLayout(days);
  daysRow->setContentsMargins(Metrics::spaceM, Metrics::spaceS, Metrics::spaceM, Metrics::spaceS);
  daysRow->addWidget(iconLabel(QStringLiteral("star"), palette.warning, kInsightIcon, days));
  // The row is drawn for 0 days as well; 12 days give "무지출일: 12일".
  QLabel* daysText = makeStatsLabel(QStringLiteral("무지출일: %1일").arg(review.noSpendDays), Metrics::textSmall,
                                    QFont::Normal, {}, days);
  daysText->setObjectName(QStringLiteral("noSpendDays"));
  daysRow->addWidget(daysText, 1);
  column->addWidget(days);
  // Handed over last, when the content is complete.
  setContent(content);
}

}  // namespace brumelo

#include "moc_budget_insights_panel.cpp"
