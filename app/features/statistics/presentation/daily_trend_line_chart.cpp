/*
 * Draws a month's spending as a line over a filled area, with the month before as a dashed line,
 * either per day or as a running total. The panel owns the mode and the query; its draw() turns
 * the stored result into points and builds a new TrendLineView for them, so a change of mode or
 * month replaces the chart. The view sets up axes and series once in its constructor, then
 * converts between mouse positions and days for its tip and its clicks. A clicked day goes back to
 * the panel by signal and on to `open_` as a search location.
 */
#include "features/statistics/presentation/daily_trend_line_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/saturating_add.h"
#include "features/statistics/domain/trend_chart_model.h"
#include "features/statistics/presentation/color_mark.h"
#include "features/statistics/presentation/stats_links.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"

namespace brumelo {
namespace {

constexpr int kTrendLoadingHeight = 260;
constexpr int kTrendChartHeight = 240;
constexpr int kTrendLeftLabels = 52;
constexpr qreal kTrendLineWidth = 2.5;
constexpr qreal kTrendPreviousWidth = 1.5;

QLineSeries* lineOf(const std::vector<QPointF>& points, QObject* parent) {
  auto* line = new QLineSeries(parent);
  for (const QPointF& point : points) line->append(point);
  return line;
}

// `dashed` picks the outlined form of the mark, so an empty bar stands for the dashed line and a
// filled one for the solid line.
QWidget* legendDot(const QColor& color, bool dashed, const QString& label, QWidget* parent) {
  auto* entry = new QWidget(parent);
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceXs + Metrics::spaceXxs);
  row->addWidget(new ColorMark(color, {16, 3}, 0, entry, dashed), 0, Qt::AlignVCenter);
  row->addWidget(
      makeStatsLabel(label, Metrics::textCaption, QFont::Normal, StatsPalette::of(parent).textSecondary, entry));
  return entry;
}

}  // namespace

DailyTrendLineChart::DailyTrendLineChart(StatsTabModel& model, std::function<void(const QString&)> open,
                                         QWidget* parent)
    : StatsPanel(model, {}, QStringLiteral("show_chart"), parent), open_(std::move(open)) {
  setObjectName(QStringLiteral("dailyTrendLineChart"));
  auto* chips = new QWidget(this);
  auto* row = new QHBoxLayout(chips);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(Metrics::spaceXs);
  daily_ = new QPushButton(QStringLiteral("일별"), chips);
  running_ = new QPushButton(QStringLiteral("누적"), chips);
  // No button group ties the two chips together; setCumulative() keeps exactly one of them
  // checked.
  for (QPushButton* chip : {daily_, running_}) {
    setStyleRole(chip, StyleRole::chip);
    chip->setCheckable(true);
    readAsOption(chip);
    row->addWidget(chip);
  }
  daily_->setObjectName(QStringLiteral("dailyChip"));
  running_->setObjectName(QStringLiteral("cumulativeChip"));
  // Set on the chip directly, because setCumulative() would call draw() from inside the
  // constructor.
  daily_->setChecked(true);
  connect(daily_, &QPushButton::clicked, this, [this] { setCumulative(false); });
  connect(running_, &QPushButton::clicked, this, [this] { setCumulative(true); });
  setTrailing(chips);
}

// A checkable button flips itself before `clicked` arrives, so clicking the chosen chip unchecks
// it; setting both states here puts it back. setChecked() does not emit `clicked`, so this cannot
// loop.
void DailyTrendLineChart::setCumulative(bool cumulative) {
  cumulative_ = cumulative;
  daily_->setChecked(!cumulative);
  running_->setChecked(cumulative);
  draw();  // from the stored read: a mode switch reads nothing
}

void DailyTrendLineChart::draw() {
  setTitle(QString::number(key_.month) + QStringLiteral("월 일별 지출 추이"));
  // The key holds year and month but not the mode, so both modes share one read. It is captured by
  // value, which ties the read to the month it was started for.
  const StatsQueryKey key = key_;
  query_.update(
      key, [this, key] { return model_.monthlyTrend(key.year, key.month); }, [this] { draw(); });
  // Cleared before the early returns, so view_ does not point at an earlier chart while a message
  // is shown.
  view_ = nullptr;
  const auto* result = query_.result();
  if (!result) return setContent(makeLoading(kTrendLoadingHeight));
  if (result->isFailure()) return setContent(makeMessage(QStringLiteral("데이터 없음"), kTrendLoadingHeight));
  const MonthlyTrendEntity& trend = result->data();
  if (trend.currentMonth.empty())
    return setContent(makeMessage(QStringLiteral("지출 데이터가 없습니다"), kTrendLoadingHeight));

  // The month of the query that holds the result, used for the axis, the legend and the search
  // location alike.
  const int year = query_.key().year;
  const int month = query_.key().month;
  const CurrencyFormatter formatter = model_.formatter().state();
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceS);
  // Both months are converted in the same mode, so a running total is compared with a running
  // total.
  const auto current = trendSpots(trend.currentMonth, cumulative_);
  const auto previous = trendSpots(trend.lastMonth, cumulative_);
  view_ = new TrendLineView(
      year, month, current, previous, [formatter](qint64 amount) { return formatter.format(amount); }, content);
  connect(view_, &TrendLineView::dayClicked, this, [this, year, month](int day) {
    if (open_) open_(daySearchLocation(year, month, day));
  });
  column->addWidget(view_);
  auto* legend = new QHBoxLayout;
  legend->setSpacing(Metrics::spaceL);
  legend->addStretch(1);
  const StatsPalette palette = StatsPalette::of(this);
  legend->addWidget(legendDot(palette.accent, false, QString::number(month) + QStringLiteral("월"), content));
  // Matches the view, which adds no dashed series when there are no earlier points.
  if (!previous.empty())
    legend->addWidget(legendDot(withOpacity(palette.textSecondary, 0.5), true,
                                QString::number(previousMonthNumber(month)) + QStringLiteral("월"), content));
  legend->addStretch(1);
  column->addLayout(legend);
  setContent(content);
}

// Keeps copies of both point lists, because hit testing and the tip search them long after the
// panel's lists are gone.
TrendLineView::TrendLineView(int year, int month, const std::vector<QPointF>& current,
                             const std::vector<QPointF>& previous, std::function<QString(qint64)> format,
                             QWidget* parent)
    : StatsChartView(parent), current_(current), previous_(previous), format_(std::move(format)) {
  setObjectName(QStringLiteral("trendLineView"));
  setFixedHeight(kTrendChartHeight);
  setMinimumWidth(0);
  // Ignored lets the layout give the chart any width whatever its size hint says, while the height
  // stays fixed.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  const StatsPalette palette = StatsPalette::of(this);
  QChart* owned = chart();
  // Worked out from both months, since they share one vertical axis.
  const double top = trendAxisTop(current_, previous_);
  const int days = QDate(year, month, 1).daysInMonth();

  auto* xAxis = new QCategoryAxis(this);
  // Puts each label at its own value; by default a category axis centres the label between two
  // limits.
  xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  xAxis->setRange(1, days);
  // Days that get no label still lie on the axis, as the range above covers the whole month.
  for (int day = 1; day <= days; ++day)
    if (trendLabelsDay(day)) xAxis->append(QString::number(day), day);
  xAxis->setGridLineVisible(false);
  xAxis->setLineVisible(false);
  xAxis->setLabelsColor(palette.textSecondary);
  xAxis->setLabelsFont(AppTheme::font(Metrics::textCaption - 1));
  auto* yAxis = new QCategoryAxis(this);
  yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  yAxis->setRange(0, top);
  // Grid lines at round values, each labelled with its own value, and one unlabelled at the top.
  for (const qint64 value : trendGridLines(top)) yAxis->append(formatCompact(value), static_cast<double>(value));
  // QCategoryAxis accepts a category only if its value is above the last one, so the top has to
  // follow the rising round values; if the last of those equals the top, this call adds nothing.
  // The label is a space so that the line carries no figure.
  yAxis->append(QStringLiteral(" "), top);
  yAxis->setGridLinePen(QPen(withOpacity(palette.border, 0.4), 1));
  yAxis->setLineVisible(false);
  yAxis->setLabelsColor(palette.textSecondary);
  yAxis->setLabelsFont(AppTheme::font(Metrics::textCaption - 1));
  // The axes must belong to the chart before a series can attach to them, and each series must be
  // added before its attachAxis() calls.
  owned->addAxis(xAxis, Qt::AlignBottom);
  owned->addAxis(yAxis, Qt::AlignLeft);

  // The area series uses this line without owning it, so the line gets the view as its parent to
  // stay alive. With no lower line given, the fill reaches down to the horizontal axis.
  auto* upper = lineOf(current_, this);
  auto* area = new QAreaSeries(upper);
  area->setPen(QPen(palette.accent, kTrendLineWidth));
  area->setBrush(withOpacity(palette.accent, 0.08));
  owned->addSeries(area);
  area->attachAxis(xAxis);
  area->attachAxis(yAxis);
  // Positions are mapped through this series. The previous month is attached to the same two axes,
  // so the mapping holds for its points as well.
  anchor_ = area;
  if (!previous_.empty()) {
    QLineSeries* before = lineOf(previous_, this);
    QPen dashed(withOpacity(palette.textSecondary, 0.5), kTrendPreviousWidth);
    // Dash lengths count in pen widths: 6 drawn and 4 apart in pixels.
    dashed.setDashPattern({6 / kTrendPreviousWidth, 4 / kTrendPreviousWidth});
    before->setPen(dashed);
    owned->addSeries(before);
    before->attachAxis(xAxis);
    before->attachAxis(yAxis);
  }
  owned->setMargins({kTrendLeftLabels - 40, 4, 4, 0});
  setAnimated(true);
}

std::optional<int> TrendLineView::dayAt(const QPointF& position) {
  if (!chart()->plotArea().adjusted(-8, -8, 8, 8).contains(position)) return std::nullopt;
  const int day = static_cast<int>(std::lround(chart()->mapToValue(position, anchor_).x()));
  for (const auto* line : {&current_, &previous_})
    for (const QPointF& point : *line)
      if (static_cast<int>(point.x()) == day) return day;
  return std::nullopt;
}

// The current month is searched first, so the tip stands at its point when both months have the
// day. A day returned by dayAt() is found in one of the lists; the empty point is for other
// numbers.
QPointF TrendLineView::pointOf(int day) {
  for (const auto* line : {&current_, &previous_})
    for (const QPointF& point : *line)
      if (static_cast<int>(point.x()) == day) return chart()->mapToPosition(point, anchor_);
  return {};
}

void TrendLineView::mouseMoveEvent(QMouseEvent* event) {
  // The base class sees the event first, so its own mouse handling is kept.
  StatsChartView::mouseMoveEvent(event);
  const std::optional<int> day = dayAt(event->position());
  if (!day) return hideTip();
  QStringList lines;
  // One line per month that has the day, the current month above the previous one. In cumulative
  // mode the points hold running totals, so those are what the tip shows.
  for (const auto* line : {&current_, &previous_})
    for (const QPointF& point : *line)
      if (static_cast<int>(point.x()) == *day)
        lines << QString::number(*day) + QStringLiteral("일: ") + format_(truncatedAmount(point.y()));
  showTip(pointOf(*day), lines.join(QLatin1Char('\n')));
}

void TrendLineView::mouseReleaseEvent(QMouseEvent* event) {
  StatsChartView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // Uses the same hit test as the tip, so a click opens the day the tip names, and one with no day
  // under it emits nothing.
  if (const std::optional<int> day = dayAt(event->position())) emit dayClicked(*day);
}

}  // namespace brumelo

#include "moc_daily_trend_line_chart.cpp"
