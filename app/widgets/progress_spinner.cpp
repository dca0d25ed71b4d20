/*
 * Draws an arc from an angle that a timer advances, repainting after each step. Show and hide
 * events start and stop the timer, and the angle is kept in between, so the arc resumes where it
 * stopped.
 */
#include "widgets/progress_spinner.h"

#include <QPainter>

#include "theme/app_theme.h"

namespace brumelo {
namespace {
constexpr int kFrameMs = 40;
constexpr int kStepDegrees = 12;
constexpr int kArcDegrees = 270;
}  // namespace

ProgressSpinner::ProgressSpinner(int diameter, qreal strokeWidth, QWidget* parent)
    : QWidget(parent),
      diameter_(diameter),
      strokeWidth_(strokeWidth),
      color_(AppTheme::active().colorScheme().primary) {
  setFixedSize(diameter_, diameter_);
  // Clicks go to whatever lies beneath the spinner.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // At 12 degrees every 40 ms a full turn takes 30 steps, or 1.2 seconds; after 348 the angle
    // returns to 0.
    angle_ = (angle_ + kStepDegrees) % 360;
    update();
  });
}

void ProgressSpinner::setColor(const QColor& color) {
  color_ = color;
  update();
}

void ProgressSpinner::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color_, strokeWidth_);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // Half the stroke falls outside the arc's line: a stroke of 4 needs 2, plus 1 for the smoothed
  // edge, so 3.
  const qreal inset = strokeWidth_ / 2 + 1;
  const QRectF arc = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  // Qt counts angles in sixteenths of a degree, counter-clockwise; the arc turns clockwise.
  painter.drawArc(arc, -angle_ * 16, kArcDegrees * 16);
}

void ProgressSpinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start();
}

void ProgressSpinner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

}  // namespace brumelo

#include "moc_progress_spinner.cpp"
