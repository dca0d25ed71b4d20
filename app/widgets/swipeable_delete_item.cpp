/*
 * Lays a row over a delete action and slides it aside by mouse. An event filter on the row and the
 * widgets inside it, together with this item's own mouse handlers, feeds onPress(), onMove() and
 * onRelease(), which turn a press into a drag and then let the row settle open or closed. Drags
 * and the animation both move the row through setOffset(), which keeps it in range and tells of
 * opening and closing. A click on the uncovered action closes the row and starts the confirmation.
 */
#include "widgets/swipeable_delete_item.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>

#include "core/async.h"
#include "theme/app_theme.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kSettleMs = 200;
constexpr qreal kActionRadius = 14;
constexpr qreal kBinShare = 0.4;

}  // namespace

SwipeableDeleteItem::SwipeableDeleteItem(QWidget* row, const QString& key, DeleteAction onDelete,
                                         ConfirmDelete confirmDelete, double extentRatio, QWidget* parent)
    : QWidget(parent),
      row_(row),
      key_(key),
      onDelete_(std::move(onDelete)),
      confirmDelete_(std::move(confirmDelete)),
      extentRatio_(extentRatio),
      animation_(new QVariantAnimation(this)) {
  setObjectName(key);
  row_->setParent(this);
  // A layout then treats this item as it would the row itself; the size hints and height-for-width
  // are passed on for the same reason.
  setSizePolicy(row_->sizePolicy());
  animation_->setDuration(kSettleMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setOffset(value.toInt()); });
  watch(row_);
}

// A row 400 wide at the ratio 0.22 has an action 88 wide. It follows the width, so it changes with
// each resize.
int SwipeableDeleteItem::actionWidth() const { return qRound(width() * extentRatio_); }

QRect SwipeableDeleteItem::actionRect() const {
  const int w = actionWidth();
  return QRect(width() - w, 0, w, height());
}

void SwipeableDeleteItem::setSettleDuration(int milliseconds) { animation_->setDuration(milliseconds); }

void SwipeableDeleteItem::slideOpen() { animateTo(-actionWidth()); }

void SwipeableDeleteItem::slideClosed() { animateTo(0); }

QSize SwipeableDeleteItem::sizeHint() const { return row_->sizeHint(); }
QSize SwipeableDeleteItem::minimumSizeHint() const { return row_->minimumSizeHint(); }
bool SwipeableDeleteItem::hasHeightForWidth() const { return row_->hasHeightForWidth(); }
int SwipeableDeleteItem::heightForWidth(int width) const { return row_->heightForWidth(width); }

// A press goes to the deepest widget under the mouse, so the filter has to sit on the whole tree.
// Widgets added later are picked up by the ChildAdded case of eventFilter().
void SwipeableDeleteItem::watch(QObject* object) {
  object->installEventFilter(this);
  for (QObject* child : object->children()) {
    if (child->isWidgetType()) watch(child);
  }
}

// Holds the row between fully open and closed: with an action 88 wide, -120 becomes -88 and 15
// becomes 0. The signals mark leaving and reaching 0, so opened() comes with the first point of a
// drag, not when the row has settled.
void SwipeableDeleteItem::setOffset(int offset) {
  const int clamped = qBound(-actionWidth(), offset, 0);
  if (clamped == offset_) return;
  const bool wasOpen = isOpen();
  offset_ = clamped;
  row_->move(offset_, 0);
  update();
  if (!wasOpen && isOpen()) emit opened();
  if (wasOpen && !isOpen()) emit closed();
}

void SwipeableDeleteItem::animateTo(int target) {
  animation_->stop();
  if (target == offset_) return;
  // A duration of 0 skips the animation, so the row has moved by the time the call returns.
  if (animation_->duration() == 0) {
    setOffset(target);
    return;
  }
  animation_->setStartValue(offset_);
  animation_->setEndValue(target);
  animation_->start();
}

void SwipeableDeleteItem::onPress(const QPointF& globalPos, QObject* target) {
  // A row caught while settling stops under the mouse, and the drag goes on from that offset.
  animation_->stop();
  tracking_ = true;
  dragging_ = false;
  pressPos_ = globalPos;
  pressOffset_ = offset_;
  pressTarget_ = target;
}

bool SwipeableDeleteItem::onMove(const QPointF& globalPos) {
  if (!tracking_) return false;
  const QPointF delta = globalPos - pressPos_;
  if (!dragging_) {
    // A drag needs the platform's drag distance and more sideways than vertical movement. With a
    // distance of 10, a move of (12, 5) starts one, while (12, 12) does not.
    if (qAbs(delta.x()) < QApplication::startDragDistance() || qAbs(delta.x()) <= qAbs(delta.y())) return false;
    dragging_ = true;
    // The row's widget under the mouse got the press: let it go without a click.
    if (pressTarget_ && pressTarget_ != this) {
      // The made-up release passes through eventFilter() as well; without the flag it would reach
      // onRelease() and end the drag that has just begun. Its position far outside the widget is
      // what keeps a button from taking it as a click.
      cancellingPress_ = true;
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-100000, -100000), QPointF(-100000, -100000),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(pressTarget_, &release);
      cancellingPress_ = false;
    }
  }
  // Measured from the offset at the press, so an open row at -88 dragged 30 to the right stands at
  // -58.
  setOffset(pressOffset_ + qRound(delta.x()));
  return true;
}

// Answers true when the release ended a drag, so that callers don't treat it as a click.
bool SwipeableDeleteItem::onRelease() {
  if (!tracking_) return false;
  tracking_ = false;
  if (!dragging_) return false;
  dragging_ = false;
  // More than half uncovered opens the row: with an action 88 wide, -45 opens and -44 closes.
  if (offset_ < -actionWidth() / 2) {
    slideOpen();
  } else {
    slideClosed();
  }
  return true;
}

// Presses are noted but passed on, so controls in the row still work. Moves are swallowed once a
// drag is under way, and so is the release that ends it.
bool SwipeableDeleteItem::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded: {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) watch(child);
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) onPress(mouse->globalPosition(), watched);
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if ((mouse->buttons() & Qt::LeftButton) && onMove(mouse->globalPosition())) return true;
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (cancellingPress_) break;
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && onRelease()) return true;
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void SwipeableDeleteItem::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Presses on the uncovered action arrive here, as do those the row's widgets ignored. With this
  // item as the target, onMove() has no press to cancel.
  onPress(event->globalPosition(), this);
  event->accept();
}

void SwipeableDeleteItem::mouseMoveEvent(QMouseEvent* event) {
  if (!onMove(event->globalPosition())) QWidget::mouseMoveEvent(event);
}

void SwipeableDeleteItem::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  if (onRelease()) return;
  // A click on the uncovered action.
  if (isOpen() && actionRect().contains(event->position().toPoint()) &&
      event->position().x() >= row_->geometry().right()) {
    slideClosed();
    runGuarded(confirmAndDelete());
  }
}

QCoro::Task<> SwipeableDeleteItem::confirmAndDelete() {
  QPointer<SwipeableDeleteItem> self(this);
  // Stays true when no confirmation was given, so the delete then runs without a question.
  std::optional<bool> answer = true;
  if (confirmDelete_) answer = co_await confirmDelete_(this);
  // The item may be gone once the answer comes, so `self` is tested before a member is touched. A
  // dismissed dialog gives no value, which differs from true and counts as a no.
  if (!self || answer != true) co_return;
  // The delete may remove this row; keep the action alive while it runs.
  const DeleteAction onDelete = onDelete_;
  if (onDelete) onDelete();
}

void SwipeableDeleteItem::paintEvent(QPaintEvent* /*event*/) {
  if (!isOpen()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Only the part the row has uncovered shows.
  painter.setClipRect(QRect(row_->geometry().right() + 1, 0, width(), height()));
  const QRect area = actionRect();
  // As wide as the row is high, unless the action is narrower: 60 by 60 in an area of 88 by 60,
  // but 40 by 60 in one of 40 by 60.
  QRectF square(0, 0, qMin(area.width(), area.height()), area.height());
  square.moveCenter(QRectF(area).center());
  QPainterPath path;
  path.addRoundedRect(square, kActionRadius, kActionRadius);
  painter.fillPath(path, AppTheme::active().colorScheme().error);
  const qreal bin = area.height() * kBinShare;
  QRectF glyph(0, 0, bin, bin);
  glyph.moveCenter(square.center());
  MaterialIcons::instance().paint(painter, glyph, QStringLiteral("delete_outline"), Qt::white, bin);
}

void SwipeableDeleteItem::resizeEvent(QResizeEvent* /*event*/) {
  // An open row keeps its action exactly uncovered: growing from 400 to 500 wide at 0.22 takes it
  // from -88 to -110. While the button is held, the offset is left to the drag.
  if (isOpen() && !tracking_) offset_ = -actionWidth();
  row_->setGeometry(offset_, 0, width(), height());
}

void SwipeableDeleteItem::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  followScrollingAncestor();
}

// Looked up on show, when the item has normally been placed in its list. The flag keeps later
// shows from connecting again; if no scroll area was found, the next show tries once more.
void SwipeableDeleteItem::followScrollingAncestor() {
  if (followingScroll_) return;
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
      followingScroll_ = true;
      for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] {
          if (isOpen()) slideClosed();
        });
      }
      return;
    }
  }
}

}  // namespace brumelo

#include "moc_swipeable_delete_item.cpp"
