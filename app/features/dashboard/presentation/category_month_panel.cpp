/*
 * Turns the month's review into the card's content. A change of the review service or of the
 * formatter goes through redrawOn() to restyle() and from there to draw(), which picks a spinner,
 * a message or the view that reviewView() builds. The review is read in reviewView() and kept in
 * review_, which a change of service empties before the redraw. The bar and the legend take ranks,
 * colours and shares from the same functions and the same total, so they agree with each other.
 */
#include "features/dashboard/presentation/category_month_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/dashboard/presentation/category_share_bar.h"
#include "features/dashboard/presentation/dashboard_tab_model.h"
#include "features/statistics/domain/monthly_review_service.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/elided_label.h"
#include "widgets/fill_bar.h"

namespace brumelo {
namespace {

constexpr int kCategorySpinner = 32;
constexpr int kMonthLegendDot = 10;
// The thinnest a legend's progress bar gets before the row's other parts give way.
constexpr int kLegendBarMinWidth = 24;
constexpr int kLegendBarHeight = 6;

}  // namespace

CategoryMonthPanel::CategoryMonthPanel(std::shared_ptr<DashboardTabModel> model, QWidget* parent)
    : DashboardCard(QStringLiteral("이번 달 카테고리"), QStringLiteral("pie_chart"), parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("categoryMonthPanel"));
  // The reset runs before the redraw. Without it reviewView() would find a review kept for the
  // same day and go on showing the figures of the previous service. model_ is passed as the owner
  // because the holder lives inside it.
  redrawOn(model_, model_->monthlyReview(), [this] { review_.reset(); });
  redrawOn(model_, model_->formatter());
  // The listeners above draw only on a change, so the first content has to be drawn here.
  draw();
}

// The listeners set up by redrawOn() come through here too, so whatever is drawn must be rebuilt
// from the model's present state.
void CategoryMonthPanel::restyle() { draw(); }

void CategoryMonthPanel::draw() {
  model_->monthlyReview().state().when(
      [this](const std::shared_ptr<MonthlyReviewService>& service) {
        // A load can succeed with a null service. It gets the same message as a failed load, which
        // lets reviewView() take a reference.
        setContent(service ? reviewView(*service) : centredText(QStringLiteral("로드 실패")));
      },
      [this](const std::exception_ptr&) { setContent(centredText(QStringLiteral("로드 실패"))); },
      [this] { setContent(makeDashboardSpinner(kCategorySpinner, Metrics::spaceXxl, this)); });
}

// The failed, missing and empty cases share one object name, so only their text tells them apart.
QWidget* CategoryMonthPanel::centredText(const QString& text) {
  QLabel* label = makeDashboardLabel(text, Metrics::textSmall, QFont::Normal, DashboardTextColor::secondary(), this);
  label->setObjectName(QStringLiteral("categoryPanelMessage"));
  label->setAlignment(Qt::AlignCenter);
  label->setContentsMargins(0, Metrics::spaceXxl, 0, Metrics::spaceXxl);
  return label;
}

QWidget* CategoryMonthPanel::reviewView(MonthlyReviewService& service) {
  // A refresh of the dashboard brings a new service, which reads the review again.
  const QDate today = model_->today();
  // The whole date is compared, not just the month: going from 14 to 15 March reads again, though
  // the year and month asked for are the same. A failed result is kept like a good one, so a
  // redraw on the same day with the same service shows the failure without asking again.
  if (!review_ || reviewDay_ != today) {
    review_.emplace(service.getMonthlyReview(today.year(), today.month()));
    reviewDay_ = today;
  }
  const Result<MonthlyReviewEntity>& result = *review_;
  // This has to come before data() is used, as a failed result has no review to show.
  if (result.isFailure()) return centredText(QStringLiteral("데이터 없음"));
  const MonthlyReviewEntity& review = result.data();
  if (review.topCategories.empty()) return centredText(QStringLiteral("지출 데이터가 없습니다"));

  const CurrencyFormatter& formatter = model_->formatter().state();
  const AppColors& colors = AppColors::of(this);
  auto* view = new QWidget(this);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kDashboardLineGap);
  QLabel* total = makeDashboardLabel(QStringLiteral("총 ") + formatter.format(review.totalSpent), Metrics::textFigure,
                                     QFont::Bold, {}, view);
  total->setObjectName(QStringLiteral("monthTotal"));
  column->addWidget(total);
  column->addWidget(makeDashboardLabel(QString::number(today.month()) + QStringLiteral("월 카테고리별 지출"),
                                       Metrics::textCaption, QFont::Normal, DashboardTextColor::secondary(), view));
  column->addSpacing(kDashboardLineGap);
  // The bar gets the month's full total, not the sum of the categories shown, so its 2 % limit is
  // measured against the same base as the legend's percentages.
  auto* bar = new CategoryShareBar(categoryBarSegments(review.topCategories, review.totalSpent), view);
  bar->setObjectName(QStringLiteral("categoryShareBar"));
  column->addWidget(bar);
  column->addSpacing(Metrics::spaceS);

  auto* legend = new QGridLayout;
  legend->setHorizontalSpacing(Metrics::spaceS);
  legend->setVerticalSpacing(Metrics::spaceS);
  // Columns 1 and 2, the name and the progress bar, take the width left by the dot, the amount and
  // the percentage in the ratio 3 to 4: 140 px to share gives about 60 and 80.
  legend->setColumnStretch(1, 3);
  legend->setColumnStretch(2, 4);
  // Bounds the index used below: nine categories give six rows, four give four.
  const int shown = std::min<int>(static_cast<int>(review.topCategories.size()), kDashboardShownCategories);
  for (int rank = 0; rank < shown; ++rank) {
    const CategorySpending& category = review.topCategories[static_cast<std::size_t>(rank)];
    const QColor color = dashboardCategoryColor(rank);
    // An amount of 30,000 in a total of 120,000 gives 0.25, which goes to the progress bar as it
    // is and to the label as "25.0%".
    const double share = dashboardCategoryShare(category.amount, review.totalSpent);
    legend->addWidget(new ColorDot(color, kMonthLegendDot, view), rank, 0, Qt::AlignVCenter);
    auto* name = new ElidedLabel(category.categoryName, view);
    name->setObjectName(QStringLiteral("legendName"));
    name->setFont(AppTheme::font(Metrics::textSmall));
    name->setColor(colors.textPrimary());
    name->setMinimumWidth(0);
    legend->addWidget(name, rank, 1);
    auto* progress = new FillBar(share, color, {kLegendBarHeight, kLegendBarHeight / 2.0, {}, false}, view);
    progress->setMinimumWidth(kLegendBarMinWidth);
    legend->addWidget(progress, rank, 2, Qt::AlignVCenter);
    QLabel* amount =
        makeDashboardLabel(formatter.format(category.amount), Metrics::textSmall, QFont::DemiBold, {}, view);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    legend->addWidget(amount, rank, 3);
    QLabel* percent = makeDashboardLabel(QString::number(share * 100, 'f', 1) + QStringLiteral("%"),
                                         Metrics::textCaption, QFont::Normal, DashboardTextColor::secondary(), view);
    percent->setObjectName(QStringLiteral("legendPercent"));
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Measured in the label's own font, after it was set. Reserving room for the widest usual text
    // keeps the column equally wide whether the largest share is 9.5% or 62.3%.
    percent->setMinimumWidth(percent->fontMetrics().horizontalAdvance(QStringLiteral("100.0%")));
    legend->addWidget(percent, rank, 4);
  }
  column->addLayout(legend);
  return view;
}

}  // namespace brumelo

#include "moc_category_month_panel.cpp"
