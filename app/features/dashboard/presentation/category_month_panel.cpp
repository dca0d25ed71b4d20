#include "features/dashboard/presentation/category_month_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/currency/currency_providers.h"
#include "features/dashboard/presentation/category_share_bar.h"
#include "features/statistics/domain/monthly_review_service.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/elided_label.h"

namespace brumelo {
namespace {

class LegendDot : public QWidget {
  Q_OBJECT

 public:
  LegendDot(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(10, 10); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(rect());
  }

 private:
  QColor color_;
};

}  // namespace

CategoryMonthPanel::CategoryMonthPanel(ProviderContainer& container, Clock clock, QWidget* parent)
    : DashboardCard(QStringLiteral("이번 달 카테고리"), QStringLiteral("pie_chart"), parent),
      container_(container),
      clock_(std::move(clock)) {
  setObjectName(QStringLiteral("categoryMonthPanel"));
  container_.listen(currencyFormatterProvider, [this](const CurrencyFormatter*, const CurrencyFormatter&) { draw(); })
      .bindTo(this);
  container_
      .listen(
          monthlyReviewServiceFutureProvider,
          [this](const AsyncValue<std::shared_ptr<MonthlyReviewService>>*,
                 const AsyncValue<std::shared_ptr<MonthlyReviewService>>& next) {
            service_ = next;
            review_.reset();
            draw();
          },
          true)
      .bindTo(this);
}

void CategoryMonthPanel::restyle() { draw(); }

void CategoryMonthPanel::draw() {
  service_.when(
      [this](const std::shared_ptr<MonthlyReviewService>& service) {
        setContent(service ? reviewView(*service) : centredText(QStringLiteral("로드 실패")));
      },
      [this](const std::exception_ptr&) { setContent(centredText(QStringLiteral("로드 실패"))); },
      [this] { setContent(makeDashboardSpinner(32, 24, this)); });
}

QWidget* CategoryMonthPanel::centredText(const QString& text) {
  QLabel* label = makeDashboardLabel(text, 13, QFont::Normal, AppColors::of(this).textSecondary(), this);
  label->setObjectName(QStringLiteral("categoryPanelMessage"));
  label->setAlignment(Qt::AlignCenter);
  label->setContentsMargins(0, 24, 0, 24);
  return label;
}

QWidget* CategoryMonthPanel::reviewView(MonthlyReviewService& service) {
  // A refresh of the dashboard brings a new service, which reads the review again.
  const QDate today = clock_().date();
  if (!review_ || reviewDay_ != today) {
    review_.emplace(service.getMonthlyReview(today.year(), today.month()));
    reviewDay_ = today;
  }
  const Result<MonthlyReviewEntity>& result = *review_;
  if (result.isFailure()) return centredText(QStringLiteral("데이터 없음"));
  const MonthlyReviewEntity& review = result.data();
  if (review.topCategories.empty()) return centredText(QStringLiteral("지출 데이터가 없습니다"));

  const CurrencyFormatter formatter = container_.read(currencyFormatterProvider);
  const AppColors& colors = AppColors::of(this);
  auto* view = new QWidget(this);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  QLabel* total =
      makeDashboardLabel(QStringLiteral("총 ") + formatter.format(review.totalSpent), 24, QFont::Bold, {}, view);
  total->setObjectName(QStringLiteral("monthTotal"));
  column->addWidget(total);
  column->addWidget(makeDashboardLabel(QString::number(today.month()) + QStringLiteral("월 카테고리별 지출"), 12,
                                       QFont::Normal, colors.textSecondary(), view));
  column->addSpacing(6);
  auto* bar = new CategoryShareBar(categoryBarSegments(review.topCategories, review.totalSpent), view);
  bar->setObjectName(QStringLiteral("categoryShareBar"));
  column->addWidget(bar);
  column->addSpacing(8);

  auto* legend = new QGridLayout;
  legend->setHorizontalSpacing(10);
  legend->setVerticalSpacing(8);
  legend->setColumnStretch(1, 3);
  legend->setColumnStretch(2, 4);
  const int shown = std::min<int>(static_cast<int>(review.topCategories.size()), kDashboardShownCategories);
  for (int rank = 0; rank < shown; ++rank) {
    const CategorySpending& category = review.topCategories[static_cast<std::size_t>(rank)];
    const QColor color = dashboardCategoryColor(rank);
    const double share = dashboardCategoryShare(category.amount, review.totalSpent);
    legend->addWidget(new LegendDot(color, view), rank, 0, Qt::AlignVCenter);
    auto* name = new ElidedLabel(category.categoryName, view);
    name->setObjectName(QStringLiteral("legendName"));
    name->setFont(AppTheme::font(13));
    name->setColor(colors.textPrimary());
    name->setMinimumWidth(0);
    legend->addWidget(name, rank, 1);
    auto* progress = new ThinProgressBar(share, color, view);
    progress->setMinimumWidth(24);
    legend->addWidget(progress, rank, 2, Qt::AlignVCenter);
    QLabel* amount = makeDashboardLabel(formatter.format(category.amount), 13, QFont::DemiBold, {}, view);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    legend->addWidget(amount, rank, 3);
    QLabel* percent = makeDashboardLabel(QString::number(share * 100, 'f', 1) + QStringLiteral("%"), 12, QFont::Normal,
                                         colors.textSecondary(), view);
    percent->setObjectName(QStringLiteral("legendPercent"));
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent->setMinimumWidth(percent->fontMetrics().horizontalAdvance(QStringLiteral("100.0%")));
    legend->addWidget(percent, rank, 4);
  }
  column->addLayout(legend);
  return view;
}

}  // namespace brumelo

#include "category_month_panel.moc"
