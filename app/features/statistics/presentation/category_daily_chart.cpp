/*
 * Builds the whole chart once in the constructor and afterwards answers questions about it. A
 * day's x value is its index in days_, not its date, and that shared scale links the line, the
 * dots, the axis labels and the pointer lookup. Mouse events of the view's viewport come in
 * through eventFilter(), which finds the day with dayAt() and places the tooltip with
 * dayPosition() and tooltipText(). New days need a new widget.
 */
#include "features/statistics/presentation/category_daily_chart.h"

#include <QMouseEvent>
#include <QGraphicsLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "features/statistics/domain/category_chart_model.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"

namespace brumelo {
namespace {

constexpr int kDetailChartHeight = 280;
constexpr double kDetailAreaAlpha = 0.1;
constexpr double kDetailGridAlpha = 0.3;
constexpr qreal kDetailDotSize = 6;  // radius 3

QColor detailTone(QColor color, double alpha) {
  color.setAlphaF(alpha);
  return color;
}

}  // namespace

CategoryDailyChart::CategoryDailyChart(std::vector<DailyAmount> days, CurrencyFormatter formatter, QWidget* parent)
    : QWidget(parent), days_(std::move(days)), formatter_(std::move(formatter)) {
  setObjectName(QStringLiteral("categoryDailyChart"));
  const AppColors& colors = AppColors::of(this);
  const ColorScheme& scheme = AppTheme::active().colorScheme();
  const int count = static_cast<int>(days_.size());
  // Starts at 0, so an empty list or days without spending give 0, which the y range below has to
  // cope with.
  qint64 largest = 0;
  for (const DailyAmount& day : days_) largest = std::max(largest, day.amount);

  // An area series does not own its boundary line, so the widget does.
  line_ = new QLineSeries(this);
  // The x value is the position in the list, so neighbouring entries stand one unit apart whatever
  // their dates are.
  for (int i = 0; i < count; ++i) line_->append(i, static_cast<qreal>(days_[static_cast<std::size_t>(i)].amount));
  QPen pen(scheme.primary, 2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  line_->setPen(pen);
  // With no lower line given, the area is filled down to the bottom of the plot.
  area_ = new QAreaSeries(line_);
  QAreaSeries* area = area_;
  area->setPen(pen);
  area->setBrush(detailTone(scheme.primary, kDetailAreaAlpha));

  // Has no parent at first; the QChartView created at the end takes ownership of it.
  chart_ = new QChart;
  chart_->addSeries(area);
  // Added after the area, so the dots lie over the line. They copy the line's points, so both need
  // the same axes to coincide.
  if (detailShowsDots(count)) {
    dots_ = new QScatterSeries;
    dots_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    dots_->setMarkerSize(kDetailDotSize);
    dots_->setColor(scheme.primary);
    dots_->setBorderColor(scheme.surface);
    dots_->append(line_->points());
    chart_->addSeries(dots_);
  }
  chart_->legend()->hide();
  chart_->setBackgroundVisible(false);
  chart_->setMargins(QMargins(Metrics::spaceS, Metrics::spaceS, Metrics::spaceS, 0));
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chart_->setAnimationOptions(QChart::NoAnimation);

  // The dates at the label step, counted from the first day.
  auto* xAxis = new QCategoryAxis;
  // A category ends at its day's index and the label sits on that end value. The start therefore
  // has to lie below 0, the index of the first day.
  xAxis->setStartValue(-0.5);
  for (int i = 0; i < count; ++i) {
    if (!detailLabelsIndex(i, count)) continue;
    xAxis->append(days_[static_cast<std::size_t>(i)].date.date().toString(QStringLiteral("M/d")), i);
  }
  xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Seven days give -0.5 to 6.5. With no days, max() still yields -0.5 to 0.5, so the range does
  // not collapse to nothing.
  xAxis->setRange(-0.5, std::max(count, 1) - 0.5);  // half a day of room keeps the end labels whole
  xAxis->setGridLineVisible(false);
  xAxis->setLineVisible(false);
  xAxis->setTruncateLabels(false);
  xAxis->setLabelsFont(AppTheme::font(Metrics::textCaption));
  xAxis->setLabelsColor(colors.textSecondary());
  chart_->addAxis(xAxis, Qt::AlignBottom);

  // Grid lines every quarter of the largest day (every 1 below 1), no labels.
  const double step = detailGridStep(largest);
  auto* yAxis = new QValueAxis;
  // The top leaves a tenth of room above the highest line. A largest day of 10,000 has a step of
  // 2,500 and a range up to 11,000; with no spending the step of 1 gives 4.4, so the range is not
  // empty.
  yAxis->setRange(0, std::max(step * 4, static_cast<double>(largest)) * 1.1);
  // Ticks are counted from 0 in whole steps. A fixed tick count would divide the range with its
  // extra tenth and miss the quarters.
  yAxis->setTickType(QValueAxis::TicksDynamic);
  yAxis->setTickAnchor(0);
  yAxis->setTickInterval(step);
  yAxis->setLabelsVisible(false);
  yAxis->setLineVisible(false);
  yAxis->setGridLineColor(detailTone(colors.border(), kDetailGridAlpha));
  chart_->addAxis(yAxis, Qt::AlignLeft);
  // A series can be attached to an axis only once both are in the chart, so this follows
  // addSeries() and addAxis().
  area->attachAxis(xAxis);
  area->attachAxis(yAxis);
  if (dots_) {
    dots_->attachAxis(xAxis);
    dots_->attachAxis(yAxis);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new QChartView(chart_, this);
  view_->setObjectName(QStringLiteral("categoryDailyChartView"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFixedHeight(kDetailChartHeight);
  view_->setFrameShape(QFrame::NoFrame);
  view_->setBackgroundBrush(Qt::NoBrush);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setMouseTracking(true);
  view_->viewport()->setMouseTracking(true);
  // The viewport, not this widget, gets the pointer events. Tracking makes moves arrive without a
  // pressed button. The filter goes in after view_ is assigned, because eventFilter() reads view_.
  view_->viewport()->installEventFilter(this);
  layout->addWidget(view_);
}

QStringList CategoryDailyChart::axisLabels() const {
  const auto axes = chart_->axes(Qt::Horizontal);
  if (axes.isEmpty()) return {};
  // The cast holds because the constructor adds a single horizontal axis, and it is a
  // QCategoryAxis.
  return static_cast<QCategoryAxis*>(axes.first())->categoriesLabels();
}

// Maps the point to the scene and then to chart values, and rounds x to the nearest day: 3.4 gives
// day 3, 3.6 gives day 4. The plot area is widened by a dot's size, so a pointer on the outer half
// of an edge dot still counts. The index is checked too, which gives -1 for an empty list.
int CategoryDailyChart::dayAt(const QPoint& position) const {
  const QPointF scene = view_->mapToScene(position);
  if (!chart_->plotArea().adjusted(-kDetailDotSize, -kDetailDotSize, kDetailDotSize, kDetailDotSize).contains(scene))
    return -1;
  const QPointF value = chart_->mapToValue(scene, area_);
  const int index = static_cast<int>(std::lround(value.x()));
  return index >= 0 && index < static_cast<int>(days_.size()) ? index : -1;
}

// at() throws std::out_of_range for an index outside the days, so -1 from dayAt() must be sorted
// out first.
QPoint CategoryDailyChart::dayPosition(int index) const {
  const auto& day = days_.at(static_cast<std::size_t>(index));
  return view_->mapFromScene(chart_->mapToPosition(QPointF(index, static_cast<qreal>(day.amount)), area_));
}

QString CategoryDailyChart::tooltipText(int index) const {
  const auto& day = days_.at(static_cast<std::size_t>(index));
  return day.date.date().toString(QStringLiteral("M/d")) + QLatin1Char('\n') + formatter_.format(day.amount);
}

// tipIndex_ remembers the day whose tooltip was last shown, with -1 for none. Moves within the
// same day change nothing, so the tooltip stays at the day's point and does not follow the
// pointer.
bool CategoryDailyChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      const int index = dayAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      if (index != tipIndex_) {
        tipIndex_ = index;
        if (index < 0)
          QToolTip::hideText();
        else
          QToolTip::showText(view_->viewport()->mapToGlobal(dayPosition(index)), tooltipText(index), view_);
      }
    } else if (event->type() == QEvent::Leave) {
      // Reset on leaving, or coming back over the same day would look unchanged and show no
      // tooltip.
      tipIndex_ = -1;
      QToolTip::hideText();
    }
  }
  // The event is passed on, not consumed, so the chart view still handles it.
  return QWidget::eventFilter(watched, event);
}

}  // namespace brumelo

#include "moc_category_daily_chart.cpp"
