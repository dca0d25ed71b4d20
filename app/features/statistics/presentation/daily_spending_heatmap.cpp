/*
 * Shows a month's spending as a grid of shaded days, split between a panel that gets the data and
 * a widget that paints it. Each draw() updates the query and then puts up a loading box, a message
 * or a newly built HeatmapGrid, so a grid belongs to one month and is not refilled. The grid
 * paints and finds the day under the mouse through the same cellRect(), which keeps both in step.
 * A click travels from its dayClicked signal to the panel, which passes the day's search location
 * to `open_`.
 */
#include "features/statistics/presentation/daily_spending_heatmap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include "features/statistics/domain/trend_chart_model.h"
#include "features/statistics/presentation/color_mark.h"
#include "features/statistics/presentation/stats_links.h"
#include "features/statistics/presentation/stats_palette.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"

namespace brumelo {
namespace {

constexpr int kHeatLoadingHeight = 200;
constexpr int kHeatLabelColumn = 28;
constexpr int kHeatHeaderHeight = 20;
constexpr qreal kHeatGap = 4;
constexpr qreal kHeatMaxCell = 40;
constexpr int kHeatLegendCell = 14;

// Shared by the cells and the legend, so their colours cannot drift apart. Without a default case
// the compiler can warn about a shade left out; the last return serves values outside the enum.
QColor shadeColor(HeatShade shade, const StatsPalette& palette) {
  switch (shade) {
    case HeatShade::empty:
      return palette.border;
    case HeatShade::faint:
      return withOpacity(palette.accent, 0.2);
    case HeatShade::half:
      return withOpacity(palette.accent, 0.5);
    case HeatShade::full:
      return palette.accent;
    case HeatShade::hot:
      return withOpacity(palette.over, 0.7);
  }
  return palette.border;
}

}  // namespace

// The title goes in empty, as draw() writes the month into it.
DailySpendingHeatmap::DailySpendingHeatmap(StatsTabModel& model, std::function<void(const QString&)> open,
                                           QWidget* parent)
    : StatsPanel(model, {}, QStringLiteral("grid_view"), parent), open_(std::move(open)) {
  setObjectName(QStringLiteral("dailySpendingHeatmap"));
}

void DailySpendingHeatmap::draw() {
  setTitle(QString::number(key_.month) + QStringLiteral("월 지출 히트맵"));
  const StatsQueryKey key = key_;
  // The key is captured by value, so the read asks for the month it was started for even if key_
  // has changed since. The last argument is draw() itself: when the query calls it, this method
  // starts over from the top.
  query_.update(
      key, [this, key] { return model_.monthlyTrend(key.year, key.month); }, [this] { draw(); });
  // Cleared ahead of the early returns, so grid() gives null while a loading box or message is
  // shown.
  grid_ = nullptr;
  const auto* result = query_.result();
  if (!result) return setContent(makeLoading(kHeatLoadingHeight));
  if (result->isFailure()) return setContent(makeMessage(QStringLiteral("데이터 없음"), kHeatLoadingHeight));
  if (result->data().currentMonth.empty())
    return setContent(makeMessage(QStringLiteral("지출 데이터가 없습니다"), kHeatLoadingHeight));

  // From here the month comes from the query that holds the result, and the cells, the tooltips
  // and the search location all use this one.
  const int year = query_.key().year;
  const int month = query_.key().month;
  const QDate today = model_.today();
  // Days start at 1, so 0 matches no cell and a month other than the current one gets no ring.
  const int todayDay = today.year() == year && today.month() == month ? today.day() : 0;
  const CurrencyFormatter formatter = model_.formatter().state();
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceM);
  // The formatter is copied into the callback, which lives in the grid and runs on mouse moves
  // long after draw() has returned.
  grid_ = new HeatmapGrid(
      heatmapModel(year, month, result->data().currentMonth), todayDay,
      [formatter](qint64 amount) { return formatter.format(amount); }, content);
  connect(grid_, &HeatmapGrid::dayClicked, this, [this, year, month](int day) {
    if (open_) open_(daySearchLocation(year, month, day));
  });
  column->addWidget(grid_);
  const StatsPalette palette = StatsPalette::of(this);
  auto* legend = new QHBoxLayout;
  legend->setSpacing(Metrics::spaceXs);
  legend->addStretch(1);
  legend->addWidget(
      makeStatsLabel(QStringLiteral("적음"), Metrics::textCaption - 1, QFont::Normal, palette.textSecondary, content));
  // From least to most, matching the words at both ends.
  for (HeatShade shade : {HeatShade::empty, HeatShade::faint, HeatShade::half, HeatShade::full, HeatShade::hot})
    legend->addWidget(new ColorMark(shadeColor(shade, palette), {kHeatLegendCell, kHeatLegendCell}, 3, content));
  legend->addWidget(
      makeStatsLabel(QStringLiteral("많음"), Metrics::textCaption - 1, QFont::Normal, palette.textSecondary, content));
  legend->addStretch(1);
  column->addLayout(legend);
  setContent(content);
}

HeatmapGrid::HeatmapGrid(HeatmapModel model, int today, std::function<QString(qint64)> format, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), today_(today), format_(std::move(format)) {
  setObjectName(QStringLiteral("heatmapGrid"));
  // Without tracking, Qt sends move events only while a button is held, and hovering would show no
  // amounts.
  setMouseTracking(true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Shares the width left after the label column and seven gaps: 280 wide gives (280 - 28 - 28) / 7
// = 32. At 400 the result of about 49 is held to 40; a very narrow widget keeps cells of 12, which
// then run past its right edge.
qreal HeatmapGrid::cellSide() const {
  const qreal side = (width() - kHeatLabelColumn - 7 * kHeatGap) / 7.0;
  return std::clamp(side, 12.0, kHeatMaxCell);
}

qreal HeatmapGrid::left() const {
  // The cells stop growing at their largest side: the week labels and cells stand in the middle.
  const qreal used = kHeatLabelColumn + 7 * (cellSide() + kHeatGap);
  // At 400 wide the grid uses 28 + 7 * 44 = 336, so it starts at 32. The lower bound keeps the
  // labels in view when the grid is wider than the widget.
  return std::max<qreal>(0, std::floor((width() - used) / 2));
}

// Repeats the sum in cellSide() for the width passed in, since layouts ask about widths the widget
// does not have yet; the two must change together. Five weeks at 280 wide need 20 + 5 * 36 = 200.
int HeatmapGrid::heightForWidth(int width) const {
  const qreal side = std::clamp((width - kHeatLabelColumn - 7 * kHeatGap) / 7.0, 12.0, kHeatMaxCell);
  return kHeatHeaderHeight + static_cast<int>(std::ceil(model_.rows * (side + kHeatGap)));
}

QSize HeatmapGrid::sizeHint() const { return {280, heightForWidth(280)}; }
QSize HeatmapGrid::minimumSizeHint() const {
  // 16 is the smallest cell of 12 plus its gap of 4, so at this width of 140 the cells are exactly
  // at their lower limit.
  return {kHeatLabelColumn + 7 * 16, heightForWidth(kHeatLabelColumn + 7 * 16)};
}

// A gap also follows the label column: at 280 wide the first cell starts at 32 and the seventh at
// 248, ending flush with the right edge.
QRectF HeatmapGrid::cellRect(int row, int column) const {
  const qreal side = cellSide();
  const qreal x = left() + kHeatLabelColumn + kHeatGap + column * (side + kHeatGap);
  return {x, kHeatHeaderHeight + row * (side + kHeatGap), side, side};
}

// Tests the painted rectangles one by one, at most a few weeks of seven. Gaps, labels and the
// header hit no cell, and a blank cell gives the model's 0, so all of them read as no day.
int HeatmapGrid::dayAt(const QPoint& position) const {
  for (int row = 0; row < model_.rows; ++row)
    for (int column = 0; column < 7; ++column)
      if (cellRect(row, column).contains(position)) return model_.dayAt(row, column);
  return 0;
}

QColor HeatmapGrid::fillOf(int day) const { return shadeColor(model_.shadeOf(day), StatsPalette::of(this)); }

void HeatmapGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const StatsPalette palette = StatsPalette::of(this);
  const QFont small = AppTheme::font(Metrics::textCaption - 1);
  painter.setFont(small);
  painter.setPen(palette.textSecondary);
  for (int column = 0; column < 7; ++column) {
    // Taken for its horizontal place alone, so each weekday name stands centred over its column.
    const QRectF cell = cellRect(0, column);
    painter.drawText(QRectF(cell.left(), 0, cell.width(), kHeatHeaderHeight - 2), Qt::AlignCenter,
                     koreanWeekdayNames()[static_cast<std::size_t>(column)]);
  }
  const QColor strong = AppColors::of(this).isDark() ? QColor(0xFF1E1E1E) : QColor(Qt::white);
  for (int row = 0; row < model_.rows; ++row) {
    const QRectF first = cellRect(row, 0);
    // Set again for every row, because the day cells below leave their own font and pen behind.
    painter.setFont(small);
    painter.setPen(palette.textSecondary);
    painter.drawText(QRectF(left(), first.top(), kHeatLabelColumn, first.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("W%1").arg(row + 1));
    for (int column = 0; column < 7; ++column) {
      const int day = model_.dayAt(row, column);
      // Blank cell, outside the month.
      if (day == 0) continue;
      const QRectF cell = cellRect(row, column);
      QPainterPath path;
      path.addRoundedRect(cell, 4, 4);
      painter.fillPath(path, fillOf(day));
      if (day == today_) {
        // The pen is centred on the cell's edge, so one of its two pixels lies in the gap around
        // it. No brush is set, so the shade stays visible, and the pen must be replaced before the
        // number is drawn.
        painter.setPen(QPen(palette.accent, 2));
        painter.drawPath(path);
      }
      painter.setFont(AppTheme::font(Metrics::textCaption - 1, day == today_ ? QFont::Bold : QFont::Medium));
      painter.setPen(model_.emphasised(day) ? strong : palette.textSecondary);
      painter.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
  }
}

void HeatmapGrid::mouseMoveEvent(QMouseEvent* event) {
  const int day = dayAt(event->position().toPoint());
  setCursor(day ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (!day) return QToolTip::hideText();
  const QString text = QStringLiteral("%1/%2: ").arg(model_.month).arg(day) + format_(model_.amountOf(day));
  setToolTip(text);
  QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

// The day under the release point counts; 0 fails the test, so a click beside the cells emits
// nothing.
void HeatmapGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const int day = dayAt(event->position().toPoint())) emit dayClicked(day);
}

}  // namespace brumelo

#include "moc_daily_spending_heatmap.cpp"
