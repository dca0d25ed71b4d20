/*
 * Lays two kinds of widget over a stage: a dialog card on a dimmed backdrop, and a layer that
 * swallows input. A child widget does not follow its parent's size by itself, so each one watches
 * the stage through an event filter and copies its size on a resize. Clicks and keys are accepted
 * here so that they do not travel on to the stage beneath. The overlay's card is filled through
 * body(), while the processing layer is complete once built, shows itself and takes the focus.
 */
#include "features/category/presentation/category_overlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/focus_cycle.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

// Out of 255, so roughly 31 percent black.
constexpr int kProcessingAlpha = 80;

}  // namespace

CategoryOverlay::CategoryOverlay(QWidget* stage, int maxCardWidth, int maxCardHeight, std::function<void()> onCancel)
    : QWidget(stage), maxCardWidth_(maxCardWidth), onCancel_(std::move(onCancel)) {
  setGeometry(stage->rect());
  stage->installEventFilter(this);
  auto* centring = new QVBoxLayout(this);
  centring->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl);
  card_ = new QFrame(this);
  setStyleRole(card_, StyleRole::card);
  card_->setMaximumSize(maxCardWidth, maxCardHeight);
  // Maximum keeps the card no taller than its contents ask for. The centred alignment below gives
  // it its size hint rather than the full cell, which is why fitCard has to set the width.
  card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  body_ = new QVBoxLayout(card_);
  body_->setContentsMargins(Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl);
  body_->setSpacing(Metrics::spaceM);
  centring->addWidget(card_, 0, Qt::AlignCenter);
  fitCard();
}

// As wide as the card may be, or as the stage allows.
void CategoryOverlay::fitCard() {
  // With margins of 24, say, and a cap of 400, a stage 360 wide gives 312. A stage narrower than
  // the two margins would give a negative width, hence the 0.
  card_->setFixedWidth(std::max(0, std::min(maxCardWidth_, width() - 2 * Metrics::spaceXxl)));
}

bool CategoryOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) {
    // The geometry comes first because fitCard reads width().
    setGeometry(parentWidget()->rect());
    fitCard();
  }
  return false;
}

// Esc closes this layer rather than reaching the page's own Esc shortcut.
bool CategoryOverlay::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Once this is accepted, Qt delivers the key as an ordinary press, and keyPressEvent cancels.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void CategoryOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, Metrics::backdropAlpha));
}

void CategoryOverlay::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A press that the card does not use itself arrives here too, so the position decides.
  if (!card_->geometry().contains(event->position().toPoint()) && onCancel_) onCancel_();
}

void CategoryOverlay::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (event->key() == Qt::Key_Escape && onCancel_) onCancel_();
}

bool CategoryOverlay::focusNextPrevChild(bool next) {
  cycleFocusWithin(card_, this, next);
  // Reports the focus change as dealt with, so Qt does not go on to the stage's widgets.
  return true;
}

ProcessingLayer::ProcessingLayer(QWidget* stage) : QWidget(stage) {
  setObjectName(QStringLiteral("categoryProcessingLayer"));
  setGeometry(stage->rect());
  stage->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Processing"));
  auto* centring = new QVBoxLayout(this);
  auto* spinner = new ProgressSpinner(36, 4, this);
  spinner->setFixedSize(spinner->sizeHint());
  centring->addWidget(spinner, 0, Qt::AlignCenter);
  // Puts the layer above the dialogs that exist now; one created later would lie over it. The
  // focus is taken as well, since keys go to the focused widget and event() can stop only those
  // that reach it.
  raise();
  show();
  setFocus(Qt::OtherFocusReason);
}

bool ProcessingLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

// Every click, wheel turn and key stops here.
bool ProcessingLayer::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      // Accepting ShortcutOverride along with the rest keeps the page's shortcuts from firing.
      event->accept();
      return true;
    default:
      return QWidget::event(event);
  }
}

void ProcessingLayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, kProcessingAlpha));
}

// Claims success without moving anything, so the focus stays on the layer.
bool ProcessingLayer::focusNextPrevChild(bool) { return true; }

}  // namespace brumelo

#include "moc_category_overlay.cpp"
