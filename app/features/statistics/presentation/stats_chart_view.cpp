/*
 * Sets up a bare chart view and adds two things to it: series animation that waits for the first
 * showing, and a tooltip painted in the foreground. showTip and hideTip only store the text and
 * anchor and ask for a repaint; drawForeground then draws the subclass's marks first and the
 * tooltip over them. The animation depends on two flags, animated_ for the wish and shown_ for the
 * first showing, and applyAnimation() combines them whichever changes last.
 */
#include "features/statistics/presentation/stats_chart_view.h"

#include <QAccessible>
#include <QChart>
#include <QEasingCurve>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"

namespace brumelo {
namespace {

constexpr int kChartAnimationMs = 150;
constexpr int kChartTipPadding = 8;
constexpr int kChartTipGap = 6;

}  // namespace

StatsChartView::StatsChartView(QWidget* parent) : QChartView(new QChart, parent) {
  // A chart reads as a chart, its name and description being the view's own; as a plain graphics
  // view it would read as a bare pane.
  readAsRole<StatsChartView>(QAccessible::Chart);
  QChart* owned = chart();
  owned->setBackgroundVisible(false);
  owned->setPlotAreaBackgroundVisible(false);
  owned->setMargins({0, 0, 0, 0});
  owned->setBackgroundRoundness(0);
  // The chart's inner layout has margins of its own, apart from those set by setMargins, so both
  // have to be cleared.
  owned->layout()->setContentsMargins(0, 0, 0, 0);
  owned->legend()->hide();
  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
  setBackgroundBrush(Qt::NoBrush);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, mouse moves arrive only while a button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);
  // A chart is read with the pointer; its figures reach the keyboard through the panel's rows.
  setFocusPolicy(Qt::NoFocus);
}

void StatsChartView::setAnimated(bool animated) {
  animated_ = animated;
  applyAnimation();
}

void StatsChartView::applyAnimation() {
  // Before the first showing this gives NoAnimation even if setAnimated(true) was called; the
  // timer in showEvent calls it again.
  chart()->setAnimationOptions(animated_ && shown_ ? QChart::SeriesAnimations : QChart::NoAnimation);
  chart()->setAnimationDuration(kChartAnimationMs);
  chart()->setAnimationEasingCurve(QEasingCurve::Linear);
}

void StatsChartView::showEvent(QShowEvent* event) {
  QChartView::showEvent(event);
  // Only the first showing matters; when the view is hidden and shown again, the animation stays
  // as it was set.
  if (shown_) return;
  // After the first frame, so the series are laid out at their values before anything moves.
  QTimer::singleShot(0, this, [this] {
    shown_ = true;
    applyAnimation();
  });
}

void StatsChartView::showTip(const QPointF& anchor, const QString& text) {
  // Hovering can repeat the same call for many mouse moves; an unchanged tip needs no repaint.
  if (tipText_ == text && tipAnchor_ == anchor) return;
  tipText_ = text;
  tipAnchor_ = anchor;
  viewport()->update();
}

void StatsChartView::hideTip() {
  if (tipText_.isEmpty()) return;
  // The old anchor stays behind, but showing the same tip again still repaints, since the text now
  // differs.
  tipText_.clear();
  viewport()->update();
}

void StatsChartView::leaveEvent(QEvent* event) {
  QChartView::leaveEvent(event);
  hideTip();
}

void StatsChartView::drawForeground(QPainter* painter, const QRectF& rect) {
  QChartView::drawForeground(painter, rect);
  // Saved and restored so that the pen, font and hints set by the overlay and the tip do not leak
  // into later painting.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  paintOverlay(*painter);
  if (!tipText_.isEmpty()) paintTip(*painter);
  painter->restore();
}

void StatsChartView::paintTip(QPainter& painter) {
  const AppColors& colors = AppColors::of(this);
  const QFont font = AppTheme::font(Metrics::textCaption, QFont::DemiBold);
  const QFontMetricsF metrics(font);
  const QStringList lines = tipText_.split(QLatin1Char('\n'));
  qreal width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  const QSizeF size(width + 2 * kChartTipPadding, metrics.height() * lines.size() + 2 * kChartTipPadding);
  // Centred over the anchor, with the gap below the box. For text 40 wide and 16 high at anchor
  // (100, 50), the box is 56 by 32 with its top left at (72, 12).
  QRectF box(QPointF(tipAnchor_.x() - size.width() / 2, tipAnchor_.y() - kChartTipGap - size.height()), size);
  const QRectF bounds = QRectF(viewport()->rect());
  // Too little room above puts the box below the anchor: with the same box and an anchor at y = 30
  // the top would be -8, so it moves to 36.
  if (box.top() < bounds.top()) box.moveTop(tipAnchor_.y() + kChartTipGap);
  // std::clamp needs its lower limit not to exceed the upper one. The inner max ensures this when
  // the box is wider than the view: it then sits at the left edge and runs over on the right.
  box.moveLeft(std::clamp(box.left(), bounds.left(), std::max(bounds.left(), bounds.right() - box.width())));
  box.moveTop(std::clamp(box.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - box.height())));
  QPainterPath path;
  path.addRoundedRect(box, Metrics::radiusSmall, Metrics::radiusSmall);
  painter.fillPath(path, colors.textPrimary());
  painter.setPen(colors.cardBackground());
  painter.setFont(font);
  qreal y = box.top() + kChartTipPadding;
  for (const QString& line : lines) {
    painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignCenter, line);
    y += metrics.height();
  }
}

}  // namespace brumelo

#include "moc_stats_chart_view.cpp"
