/*
 * Draws the month's top categories as a ring chart with a clickable row under it for each slice.
 * Everything passes through draw(), which first needs a ready review service, then an answered
 * query, then a review with categories; each step that is not met ends in a loading or message
 * view. The query gets draw() as its callback, so an answer runs the same path again from the
 * start. Ring and rows come from one MiniDonut model, which keeps their colours, order and shares
 * in agreement.
 */
#include "features/statistics/presentation/category_analysis_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>

#include "core/router/focus_return.h"
#include "features/statistics/domain/category_chart_model.h"
#include "features/statistics/presentation/color_mark.h"
#include "features/statistics/presentation/stats_chart_view.h"
#include "features/statistics/presentation/stats_links.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/click_card.h"
#include "widgets/elided_label.h"
#include "widgets/plain_tool_tip.h"

namespace brumelo {
namespace {

constexpr int kDonutLoadingHeight = 300;
constexpr int kDonutDonut = 120;
constexpr int kDonutRingWidth = 24;
constexpr int kDonutDot = 10;
constexpr int kDonutPercentWidth = 38;

// Takes a fraction and keeps one decimal: 0.25 becomes "25.0%".
QString percentText(double fraction) { return QString::number(fraction * 100, 'f', 1) + QStringLiteral("%"); }

}  // namespace

// The title is passed empty because draw() sets it from the selected month.
CategoryAnalysisPanel::CategoryAnalysisPanel(StatsTabModel& model, std::function<void(const QString&)> open,
                                             QWidget* parent)
    : StatsPanel(model, {}, QStringLiteral("donut_large"), parent), open_(std::move(open)) {
  setObjectName(QStringLiteral("categoryAnalysisPanel"));
}

void CategoryAnalysisPanel::draw() {
  setTitle(QString::number(key_.month) + QStringLiteral("월 카테고리 분석"));
  // Cleared before the early returns, so that donut() answers null while a message or the loading
  // view is shown, not a series of an earlier draw.
  donut_ = nullptr;
  const ReviewServiceValue& service = model_.reviewService().state();
  if (service.hasError()) return setContent(makeMessage(QStringLiteral("로드 실패"), kDonutLoadingHeight));
  if (service.isLoading()) return setContent(makeLoading(kDonutLoadingHeight));
  // The loader captures a copy of the key, so a later change of key_ cannot alter the month this
  // request asks for.
  const StatsQueryKey key = key_;
  query_.update(
      key, [this, key] { return model_.monthlyReview(key.year, key.month); }, [this] { draw(); });
  const auto* result = query_.result();
  if (!result) return setContent(makeLoading(kDonutLoadingHeight));
  if (result->isFailure()) return setContent(makeMessage(QStringLiteral("데이터 없음"), kDonutLoadingHeight));
  const MonthlyReviewEntity& review = result->data();
  if (review.topCategories.empty())
    return setContent(makeMessage(QStringLiteral("지출 데이터가 없습니다"), kDonutLoadingHeight));

  // The row links below take year and month from the query's key, which ties them to the data
  // being drawn.
  const int year = query_.key().year;
  const int month = query_.key().month;
  const CurrencyFormatter formatter = model_.formatter().state();
  const StatsPalette palette = StatsPalette::of(this);
  const MiniDonut model = miniDonut(review.topCategories);
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceXs);

  auto* view = new StatsChartView(content);
  view->setObjectName(QStringLiteral("miniDonut"));
  view->setFixedSize(kDonutDonut, kDonutDonut);
  donut_ = new QPieSeries(view);
  // A ring 24 wide on a circle of radius half the side minus 16, starting at the top, clockwise.
  const double outer = (kDonutDonut / 2.0 - 16 + kDonutRingWidth / 2.0) / (kDonutDonut / 2.0);
  // Both sizes are fractions of the largest pie that fits. With a side of 120 the ring's middle
  // lies at radius 60 - 16 = 44, so it reaches from 32 to 56: inner is 32 / 60, about 0.53, and
  // outer 56 / 60, about 0.93.
  const double inner = (kDonutDonut / 2.0 - 16 - kDonutRingWidth / 2.0) / (kDonutDonut / 2.0);
  donut_->setPieSize(outer);
  donut_->setHoleSize(inner);
  // QPieSeries sizes a slice by its part of the sum of all values, so the ring closes even if
  // rounding leaves the fractions slightly off 1. The borders are removed so that neighbouring
  // slices touch.
  for (const MiniDonutSlice& slice : model.slices) {
    QPieSlice* piece = donut_->append(slice.label, slice.fraction);
    piece->setColor(slice.color);
    piece->setBorderColor(Qt::transparent);
    piece->setBorderWidth(0);
  }
  // The chart takes over ownership of the series here.
  view->chart()->addSeries(donut_);
  view->setAnimated(true);
  column->addWidget(view, 0, Qt::AlignHCenter);
  column->addSpacing(Metrics::spaceS);

  for (const MiniDonutSlice& slice : model.slices) {
    auto* row = new ClickCard(slice.label, content);
    row->setObjectName(slice.isGroup ? QStringLiteral("groupRow") : QStringLiteral("categoryRow"));
    // Drawn anew on each read: a page closed over the panel finds the same row again.
    setFocusKey(row, slice.isGroup ? QStringLiteral("stats/categoryAnalysis/others")
                                   : QStringLiteral("stats/categoryAnalysis/") + slice.label);
    row->setRadius(6);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(Metrics::spaceS, Metrics::spaceXs + Metrics::spaceXxs, Metrics::spaceS,
                             Metrics::spaceXs + Metrics::spaceXxs);
    line->setSpacing(Metrics::spaceS);
    line->addWidget(ColorMark::dot(slice.color, kDonutDot, row));
    auto* name = new ElidedLabel(slice.label, row);
    name->setFont(AppTheme::font(Metrics::textSmall));
    name->setColor(palette.textPrimary);
    // Without a minimum of 0 a long name could hold the row wide; this way it gives way to the
    // figures and is elided.
    name->setMinimumWidth(0);
    line->addWidget(name, 1);
    line->addWidget(makeStatsLabel(formatter.format(slice.amount), Metrics::textSmall, QFont::DemiBold, {}, row));
    QLabel* percent =
        makeStatsLabel(percentText(slice.fraction), Metrics::textCaption, QFont::Normal, palette.textSecondary, row);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The wider of 38 pixels and "100.0%" in the label's own font, so the percentages line up from
    // row to row and a larger font still fits.
    percent->setMinimumWidth(
        std::max(kDonutPercentWidth, percent->fontMetrics().horizontalAdvance(QStringLiteral("100.0%"))));
    line->addWidget(percent);
    // The grouped row shows just a total, so its tooltip lists the categories behind it with their
    // amounts, one to a line. Its click opens the month without a category.
    if (slice.isGroup) {
      QStringList lines;
      for (const CategorySpending& grouped : model.grouped)
        lines << grouped.categoryName + QStringLiteral(": ") + formatter.format(grouped.amount);
      setPlainToolTip(row, lines.join(QLatin1Char('\n')));
      connect(row, &ClickCard::clicked, this, [this, year, month] {
        if (open_) open_(monthSearchLocation(year, month));
      });
    } else {
      setPlainToolTip(row, slice.label);
      // Copied for the lambda, because slice refers into model, a local that is gone once draw()
      // returns.
      const QString category = slice.label;
      connect(row, &ClickCard::clicked, this, [this, category, year, month] {
        // open_ may be an empty function, and calling one throws std::bad_function_call; the check
        // makes such a click do nothing.
        if (open_) open_(categoryMonthSearchLocation(category, year, month));
      });
    }
    column->addWidget(row);
  }
  setContent(content);
}

}  // namespace brumelo

#include "moc_category_analysis_panel.cpp"
