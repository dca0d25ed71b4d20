#include "widgets/input_barrier.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "l10n/texts.h"
#include "widgets/key_fence.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

constexpr int kProcessingAlpha = 80;
constexpr int kSpinnerSize = 36;
constexpr int kSpinnerStroke = 4;

}  // namespace

InputBarrier::InputBarrier(QWidget* stage, const QColor& dim) : QWidget(stage), dim_(dim) {
  setFocusPolicy(Qt::StrongFocus);
  setGeometry(stage->rect());
  stage->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &InputBarrier::focusChanged);
}

// The focus moves while the widget beneath is taken down: the barrier no longer follows it. Keys
// typed while it stood and not yet delivered are still its own when it says so.
InputBarrier::~InputBarrier() {
  disconnect(qApp, nullptr, this, nullptr);
  if (fencesQueuedKeys_ && isVisible()) KeyFence::raise(parentWidget());
}

void InputBarrier::focusChanged(QWidget* old, QWidget* now) {
  const auto inside = [this](const QWidget* w) { return w && (w == this || isAncestorOf(w)); };
  if (old && inside(now) && !inside(old)) returnFocus_ = FocusReturn::of(old, parentWidget());
}

namespace {

// Whether a shown barrier stands over `widget`: over its stage, or `widget` on the barrier.
bool shownOver(const QWidget* widget) {
  for (const InputBarrier* barrier : widget->window()->findChildren<InputBarrier*>()) {
    const QWidget* stage = barrier->parentWidget();
    if (barrier->isVisible() && (stage == widget || stage->isAncestorOf(widget))) return true;
  }
  return false;
}

}  // namespace

bool InputBarrier::holdsKeysOver(const QWidget* widget) {
  return widget && (KeyFence::holds(widget) || shownOver(widget));
}

bool InputBarrier::holdsKey(const QWidget* widget, const QKeyEvent& key) {
  return widget && (KeyFence::drops(widget, key) || shownOver(widget));
}

void InputBarrier::fenceQueuedKeys() {
  fencesQueuedKeys_ = true;
  if (isVisible()) KeyFence::watch(parentWidget());
}

void InputBarrier::giveFocusBack() {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus || !(focus == this || isAncestorOf(focus))) return;
  returnFocus_.restoreSoon(fallback_ ? fallback_() : nullptr);
}

InputBarrier* InputBarrier::processing(QWidget* stage) {
  auto* layer = new InputBarrier(stage, QColor(0, 0, 0, kProcessingAlpha));
  layer->setObjectName(QStringLiteral("processingLayer"));
  layer->staysPut_ = true;
  layer->setAccessibleName(tr3(stage, "처리 중", "処理中", "Processing"));
  auto* centring = new QVBoxLayout(layer);
  auto* spinner = new ProgressSpinner(kSpinnerSize, kSpinnerStroke, layer);
  spinner->setFixedSize(spinner->sizeHint());
  centring->addWidget(spinner, 0, Qt::AlignCenter);
  layer->returnFocus_ = FocusReturn::capture(stage);
  layer->raise();
  layer->show();
  layer->setFocus(Qt::OtherFocusReason);
  return layer;
}

bool InputBarrier::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

bool InputBarrier::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      event->accept();
      return true;
    case QEvent::ShortcutOverride:  // also of a control on the barrier, which passes it up here
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (!staysPut_) QWidget::event(event);  // Tab still moves the focus
      event->accept();
      return true;
    default:
      break;
  }
  return QWidget::event(event);
}

bool InputBarrier::focusNextPrevChild(bool next) {
  if (staysPut_) return true;
  return QWidget::focusNextPrevChild(next);
}

// From now on the keys the window system gives are noted with when they were pressed.
void InputBarrier::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fencesQueuedKeys_) KeyFence::watch(parentWidget());
}

void InputBarrier::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (fencesQueuedKeys_) KeyFence::raise(parentWidget());
  giveFocusBack();
}

void InputBarrier::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), dim_);
}

}  // namespace brumelo

#include "moc_input_barrier.cpp"
