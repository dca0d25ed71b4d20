/*
 * Draws a year as stacked monthly bars with a line and dots over their tops, and keeps one touched
 * month shared by pointer and keyboard. setEntity() refills the series and the value range;
 * hovering, keys and focus changes then go through touch() and untouch(), which update the tip,
 * the accessible description and the repaint. The amounts and the focus ring are not series:
 * paintOverlay() draws them from the stored entity and the touched month. Month indexes count from
 * 0.
 */
#include "features/statistics/presentation/yearly_bars_view.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QKeyEvent>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include "core/currency/currency_formatter.h"
#include "features/statistics/domain/yearly_bar_model.h"
#include "features/statistics/presentation/chart_amount_label.h"
#include "features/statistics/presentation/stats_palette.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/focus_ring.h"

namespace brumelo {
namespace {

constexpr double kBarsStubHeight = 0.1;
constexpr qreal kBarsDotSize = 6;
constexpr qreal kBarsLineWidth = 2;
constexpr int kBarsLabelText = 11;

QString labelNumber(qint64 amount) {
  // A negative amount is raised to 0 before the cast, which would otherwise turn -1 into
  // 18446744073709551615.
  return formatGroupedDigits(static_cast<quint64>(std::max<qint64>(0, amount)),
                             QLocale(QLocale::Korean, QLocale::SouthKorea));
}

}  // namespace

YearlyBarsView::YearlyBarsView(QWidget* parent) : StatsChartView(parent) {
  setObjectName(QStringLiteral("yearlyBars"));
  setFixedSize(yearly_chart::chartWidth, yearly_chart::areaHeight);
  bars_ = new QStackedBarSeries(this);
  // Qt Charts takes a bar's width as a share of its category, hence the pixel width divided by the
  // column width; the cast keeps the fraction.
  bars_->setBarWidth(static_cast<double>(yearly_chart::barWidth) / yearly_chart::columnWidth);
  line_ = new QLineSeries(this);
  dots_ = new QScatterSeries(this);
  dots_->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  dots_->setMarkerSize(kBarsDotSize);
  QChart* owned = chart();
  owned->addSeries(bars_);
  owned->addSeries(line_);
  owned->addSeries(dots_);
  months_ = new QBarCategoryAxis(this);
  QStringList names;
  for (int month = 1; month <= 12; ++month) names << tr3(this, "%1월", "%1月", "%1").arg(month);
  months_->append(names);
  months_->setGridLineVisible(false);
  months_->setLineVisible(false);
  months_->setLabelsFont(AppTheme::font(Metrics::textCaption));
  months_->setLabelsColor(StatsPalette::of(this).textSecondary);
  values_ = new QValueAxis(this);
  // Hidden but still needed: its range scales the bars, the line and the dots alike.
  values_->setVisible(false);
  owned->addAxis(months_, Qt::AlignBottom);
  owned->addAxis(values_, Qt::AlignLeft);
  for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(bars_), static_cast<QAbstractSeries*>(line_),
                                  static_cast<QAbstractSeries*>(dots_)}) {
    // Attaching works only when series and axis already belong to the same chart, so this loop has
    // to follow the addSeries and addAxis calls.
    series->attachAxis(months_);
    series->attachAxis(values_);
  }
  // Starting the plot at x 0 and giving it the full chart width lets monthInView() turn an x into
  // a month by plain division.
  owned->setPlotArea(QRectF(0, yearly_chart::barsTop, yearly_chart::chartWidth, yearly_chart::barsHeight));
  setAnimated(true);
  // The chart is reached with Tab alone: a click acts on a bar and leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(tr3(this, "연간 월별 지출", "年間月別支出", "Annual Monthly Spending"));
  connect(bars_, &QStackedBarSeries::hovered, this, [this](bool status, int index, QBarSet*) { hover(status, index); });
  connect(bars_, &QStackedBarSeries::clicked, this, [this](int index, QBarSet*) {
    if (index >= 0 && index < 12) emit monthClicked(index);
  });
}

void YearlyBarsView::setEntity(const YearlyCategoryExpenseEntity& entity) {
  entity_ = entity;
  maximum_ = yearlyChartMaximum(entity_);
  values_->setRange(0, static_cast<double>(maximum_));
  // Clearing also deletes the old sets; the series takes ownership of the new ones as they are
  // appended.
  bars_->clear();
  const std::vector<YearlyBarSet> sets = yearlyBarSets(entity_);
  for (const YearlyBarSet& row : sets) {
    auto* set = new QBarSet(row.name.isEmpty() ? QStringLiteral("rest") : row.name);
    set->setColor(row.color);
    set->setBorderColor(Qt::transparent);
    for (double value : row.values) set->append(value);
    bars_->append(set);
  }
  auto* stub = new QBarSet(QStringLiteral("stub"));
  stub->setColor(withOpacity(AppColors::of(this).textSecondary(), 0.3));
  stub->setBorderColor(Qt::transparent);
  // A month with spending gets 0.0, so the stub adds nothing to its stack and the bar still ends
  // at the month's total.
  for (const MonthlyExpenseData& month : entity_.months) stub->append(month.total > 0 ? 0.0 : kBarsStubHeight);
  bars_->append(stub);

  const QColor lineColor = withOpacity(AppTheme::active().colorScheme().primary, 0.4);
  QPen pen(lineColor, kBarsLineWidth);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  line_->setPen(pen);
  dots_->setColor(lineColor);
  dots_->setBorderColor(Qt::transparent);
  line_->clear();
  dots_->clear();
  // The line joins the tops of the months with spending, and only when there are two or more.
  if (!barTopPoints(entity_, maximum_).empty()) {
    for (std::size_t i = 0; i < entity_.months.size(); ++i) {
      const qint64 total = entity_.months[i].total;
      // Skipped rather than plotted at 0: with spending in March and May alone, the line runs
      // straight from one to the other.
      if (total <= 0) continue;
      line_->append(static_cast<double>(i), static_cast<double>(total));
      dots_->append(static_cast<double>(i), static_cast<double>(total));
    }
  }
  // With the focus, the ring survives new data: the touched month is capped at the last one (11
  // becomes 7 if there are eight months) and touched again, so that tip and description carry the
  // new amounts.
  if (hasFocus() && !entity_.months.empty()) {
    touch(std::min(touched_.value_or(0), static_cast<int>(entity_.months.size()) - 1));
  } else {
    untouch();
  }
}

QPointF YearlyBarsView::barTop(int monthIndex) const {
  const auto index = static_cast<std::size_t>(monthIndex);
  // A month outside the data counts as 0 and maps to the axis; a negative index becomes a huge
  // unsigned number and takes the same path.
  const double total = index < entity_.months.size() ? static_cast<double>(entity_.months[index].total) : 0.0;
  return chart()->mapToPosition(QPointF(monthIndex, total), bars_);
}

void YearlyBarsView::hover(bool entered, int index) {
  if (entered) {
    touch(index);
  } else if (!hasFocus()) {
    untouch();
  }
}

void YearlyBarsView::touch(int index) {
  const auto at = static_cast<std::size_t>(index);
  if (index < 0 || at >= entity_.months.size()) {
    untouch();
    return;
  }
  touched_ = index;
  const QString month = QString::number(index + 1);
  const QString name =
      tr3(this, month + QStringLiteral("월"), month + QStringLiteral("月"), QStringLiteral("Month ") + month);
  const qint64 total = entity_.months[at].total;
  // Set before the tip is decided, so a month without spending is still described although it
  // shows no tip.
  setAccessibleDescription(name + QLatin1Char(' ') + labelNumber(total));
  if (total <= 0) {
    hideTip();
  } else {
    showTip(barTop(index), name + QLatin1Char('\n') + labelNumber(total));
  }
  viewport()->update();
}

void YearlyBarsView::untouch() {
  touched_.reset();
  setAccessibleDescription({});
  hideTip();
  viewport()->update();
}

int YearlyBarsView::monthInView() const {
  const QRect shown = visibleRegion().boundingRect();
  if (home_ && !shown.isEmpty()) {
    const int left = *home_ * yearly_chart::columnWidth;
    // QRect::right() is the last pixel inside, hence the + 1. With columns 72 wide and pixels 100
    // to 499 showing, home month 5 spans 360 to 432 and is returned; month 6 would end at 504,
    // past 500, so the centre decides: 299 / 72 gives 4.
    if (left >= shown.left() && left + yearly_chart::columnWidth <= shown.right() + 1) return *home_;
  }
  const int x = shown.isEmpty() ? 0 : shown.center().x();
  return std::clamp(x / yearly_chart::columnWidth, 0, 11);
}

void YearlyBarsView::keyPressEvent(QKeyEvent* event) {
  const int count = static_cast<int>(entity_.months.size());
  const int at = touched_.value_or(monthInView());
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // The inner max keeps the upper bound from falling below the lower one when there are no
      // months. At either end the month stays put, yet the signal still goes out.
      const int next = std::clamp(at + (event->key() == Qt::Key_Left ? -1 : 1), 0, std::max(0, count - 1));
      touch(next);
      emit monthHighlighted(next);
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // With no month touched this acts on the month in view; the test stops a click on a month
      // the data lacks.
      if (at < count) emit monthClicked(at);
      return;
    default:
      StatsChartView::keyPressEvent(event);
  }
}

void YearlyBarsView::focusInEvent(QFocusEvent* event) {
  StatsChartView::focusInEvent(event);
  // A month already touched by the pointer keeps its place when the focus arrives.
  touch(touched_.value_or(monthInView()));
}

void YearlyBarsView::focusOutEvent(QFocusEvent* event) {
  StatsChartView::focusOutEvent(event);
  untouch();
}

void YearlyBarsView::paintOverlay(QPainter& painter) {
  const QFont font = AppTheme::font(kBarsLabelText, QFont::DemiBold);
  const QColor color = StatsPalette::of(this).textSecondary;
  for (std::size_t i = 0; i < entity_.months.size(); ++i) {
    const qint64 total = entity_.months[i].total;
    if (total <= 0) continue;
    paintChartAmountLabel(painter, *chart(), bars_,
                          {labelNumber(total), QPointF(static_cast<double>(i), static_cast<double>(total)),
                           yearly_chart::columnWidth, yearly_chart::labelRise, font, color});
  }
  if (hasFocus() && touched_) {
    // Only the x is used, so the value 0 serves for a month of any height; the ring spans the full
    // height of the view.
    const qreal centre = chart()->mapToPosition(QPointF(*touched_, 0), bars_).x();
    const QRectF column(centre - yearly_chart::columnWidth / 2.0, 0, yearly_chart::columnWidth, height());
    paintFocusRing(painter, column.adjusted(2, 2, -2, -2), Metrics::radiusSmall);
  }
}

}  // namespace brumelo

#include "moc_yearly_bars_view.cpp"
