/*
 * Shows a month's weekday averages as seven bars with a sentence on the peak day.
 * WeekdayPatternChart::draw asks the query for the month in key_, hands itself over as the
 * callback, and shows a loading, failure, empty or finished state from the result at hand. With
 * data, one WeekdayPattern feeds both the sentence and a new WeekdayBarsView. That view leaves the
 * bars to Qt Charts but paints the weekday names itself, in a band kept free under the plot, so
 * both must divide the width the same way.
 */
#include "features/statistics/presentation/weekday_pattern_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include "core/saturating_add.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "features/statistics/presentation/tinted_box.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kWeekdayLoadingHeight = 250;
constexpr int kWeekdayChartHeight = 180;
constexpr int kWeekdayNameBand = 22;
constexpr qreal kWeekdayBarWidth = 28;
constexpr int kWeekdayInsightIcon = 16;

}  // namespace

WeekdayPatternChart::WeekdayPatternChart(StatsTabModel& model, QWidget* parent)
    : StatsPanel(model, QStringLiteral("요일별 지출 패턴"), QStringLiteral("bar_chart"), parent) {
  setObjectName(QStringLiteral("weekdayPatternChart"));
}

void WeekdayPatternChart::draw() {
  // Copied, so the fetch holds the month it was asked for even if key_ has moved on when it runs.
  const StatsQueryKey key = key_;
  query_.update(
      key, [this, key] { return model_.monthlyTrend(key.year, key.month); }, [this] { draw(); });
  // Cleared before the early returns, so view() is null and insightText() empty while a loading or
  // other message stands in for the chart.
  view_ = nullptr;
  insight_.clear();
  const auto* result = query_.result();
  // A null result means there is no answer to show yet, which is not the same as a failure or a
  // month without expenses.
  if (!result) return setContent(makeLoading(kWeekdayLoadingHeight));
  if (result->isFailure()) return setContent(makeMessage(QStringLiteral("데이터 없음"), kWeekdayLoadingHeight));
  if (result->data().currentMonth.empty())
    return setContent(makeMessage(QStringLiteral("지출 데이터가 없습니다"), kWeekdayLoadingHeight));

  const WeekdayPattern pattern = weekdayPattern(result->data().currentMonth);
  const CurrencyFormatter formatter = model_.formatter().state();
  // Holds the formatter by value: the bars view keeps this function for its hover tips, long after
  // draw has returned.
  const auto format = [formatter](qint64 amount) { return formatter.format(amount); };
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceM);
  view_ = new WeekdayBarsView(pattern, format, content);
  column->addWidget(view_);

  const StatsPalette palette = StatsPalette::of(this);
  // Without a positive average there is no peak worth naming, so the sentence says that data is
  // lacking. Otherwise peak counts from Monday as 0: a peak of 5 names Saturday.
  insight_ = pattern.largest > 0 ? koreanWeekdayNames()[static_cast<std::size_t>(pattern.peak)] +
                                       QStringLiteral("요일에 가장 많이 지출해요 (평균 ") +
                                       format(truncatedAmount(pattern.largest)) + QStringLiteral(")")
                                 : QStringLiteral("아직 분석할 데이터가 부족합니다");
  // The empty border colour is invalid, so the box is painted without an outline.
  auto* box = new TintedBox(withOpacity(palette.accent, 0.06), {}, Metrics::radiusSmall, content);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(Metrics::spaceM, Metrics::spaceS, Metrics::spaceM, Metrics::spaceS);
  row->setSpacing(Metrics::spaceS);
  auto* icon = new QLabel(box);
  icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("insights"), palette.accent, kWeekdayInsightIcon));
  // Keeps the icon beside the first line when the sentence wraps.
  row->addWidget(icon, 0, Qt::AlignTop);
  QLabel* line = makeStatsLabel(insight_, Metrics::textCaption, QFont::Normal, palette.textPrimary, box);
  line->setObjectName(QStringLiteral("weekdayInsight"));
  line->setWordWrap(true);
  row->addWidget(line, 1);
  column->addWidget(box);
  setContent(content);
}

WeekdayBarsView::WeekdayBarsView(const WeekdayPattern& pattern, std::function<QString(qint64)> format, QWidget* parent)
    : StatsChartView(parent), pattern_(pattern), format_(std::move(format)) {
  setObjectName(QStringLiteral("weekdayBars"));
  setFixedHeight(kWeekdayChartHeight);
  setMinimumWidth(0);
  // Ignoring the width hint lets the panel make the view as narrow or as wide as it likes; only
  // the height is fixed.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  const StatsPalette palette = StatsPalette::of(this);
  bars_ = new QStackedBarSeries(this);
  // The peak's bar and the others' are two rows, so each keeps its own colour.
  auto* peak = new QBarSet(QStringLiteral("peak"));
  auto* others = new QBarSet(QStringLiteral("others"));
  peak->setColor(palette.accent);
  others->setColor(withOpacity(palette.accent, 0.3));
  for (QBarSet* set : {peak, others}) set->setBorderColor(Qt::transparent);
  // Each day gets a value in both sets, one of them 0, so the stacked height is still the average.
  // With the peak on day 5 at 20000, the peak set holds 20000 at index 5 and 0 elsewhere, while
  // the others hold 0 there.
  for (int day = 0; day < 7; ++day) {
    const double average = pattern_.averages[static_cast<std::size_t>(day)];
    peak->append(day == pattern_.peak ? average : 0.0);
    others->append(day == pattern_.peak ? 0.0 : average);
  }
  bars_->append(peak);
  bars_->append(others);
  QChart* owned = chart();
  owned->addSeries(bars_);
  auto* names = new QBarCategoryAxis(this);
  QStringList days;
  for (const QString& name : koreanWeekdayNames()) days << name;
  names->append(days);
  names->setVisible(false);
  auto* values = new QValueAxis(this);
  values->setRange(0, pattern_.axisTop());
  values->setVisible(false);
  // The axes must belong to the chart before the series can be attached to them. Though hidden,
  // they still scale the bars.
  owned->addAxis(names, Qt::AlignBottom);
  owned->addAxis(values, Qt::AlignLeft);
  bars_->attachAxis(names);
  bars_->attachAxis(values);
  setAnimated(true);
  connect(bars_, &QStackedBarSeries::hovered, this, [this](bool status, int index, QBarSet*) {
    // The range check protects the lookups in the seven averages and names below.
    if (!status || index < 0 || index > 6) return hideTip();
    const double average = pattern_.averages[static_cast<std::size_t>(index)];
    // A bar stands centred on its whole-number index, so this point is the middle of its top edge.
    const QPointF top = chart()->mapToPosition(QPointF(index, average), bars_);
    showTip(top, koreanWeekdayNames()[static_cast<std::size_t>(index)] + QStringLiteral(": ") +
                     format_(truncatedAmount(average)));
  });
}

void WeekdayBarsView::resizeEvent(QResizeEvent* event) {
  StatsChartView::resizeEvent(event);
  // The plot takes the full width and ends 22 pixels above the bottom, leaving that band to
  // paintOverlay.
  const QRectF plot(0, 0, width(), height() - kWeekdayNameBand);
  chart()->setPlotArea(plot);
  const qreal column = plot.width() / 7.0;
  // Qt takes the bar width as a share of the column. At a width of 350 a column is 50 and the
  // share 0.56; at 140 a column is 20, so the share is held at 1. A view without width takes 0.5
  // instead of dividing by zero.
  bars_->setBarWidth(column > 0 ? std::min(1.0, kWeekdayBarWidth / column) : 0.5);
}

void WeekdayBarsView::paintOverlay(QPainter& painter) {
  const StatsPalette palette = StatsPalette::of(this);
  // The same seventh of the width as in resizeEvent, which puts each name under its bar.
  const qreal column = width() / 7.0;
  for (int day = 0; day < 7; ++day) {
    const bool peak = day == pattern_.peak;
    painter.setFont(AppTheme::font(Metrics::textCaption, peak ? QFont::Bold : QFont::Normal));
    painter.setPen(peak ? palette.accent : palette.textSecondary);
    painter.drawText(QRectF(day * column, height() - kWeekdayNameBand, column, kWeekdayNameBand), Qt::AlignCenter,
                     koreanWeekdayNames()[static_cast<std::size_t>(day)]);
  }
}

}  // namespace brumelo

#include "moc_weekday_pattern_chart.cpp"
