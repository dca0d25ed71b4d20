/*
 * Turns drags over one window into an overlay and a callback. ReceiptDropTarget installs itself as
 * the window's event filter: entering shows the DropOverlay, leaving or dropping hides it, and a
 * drop passes the first path on if isReceiptImagePath agrees. The window owns the overlay as its
 * child, so both are held through QPointer and may vanish before the target does.
 */
#include "features/main/presentation/receipt_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/dropped_files.h"
#include "widgets/material_icons.h"

namespace brumelo {

// Looks at the name alone and never opens the file: "Scan.PNG" passes, "scan.png.txt" does not.
bool isReceiptImagePath(const QString& path) {
  static const QStringList kExtensions{".jpg", ".jpeg", ".png", ".gif", ".bmp", ".webp"};
  const QString lower = path.toLower();
  for (const QString& extension : kExtensions) {
    if (lower.endsWith(extension)) return true;
  }
  return false;
}

// Starts hidden and has no layout to size it; ReceiptDropTarget sets its geometry and visibility.
DropOverlay::DropOverlay(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("receiptDropOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void DropOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppTheme& theme = AppTheme::active();
  const AppColors& colors = AppColors::of(this);
  QColor tint = theme.colorScheme().primary;
  tint.setAlphaF(0.08);
  painter.fillRect(rect(), tint);

  const QString title = QStringLiteral("영수증을 여기에 놓으세요");
  const QString line = QStringLiteral("지출 입력 화면으로 이동합니다");
  const QFont titleFont = AppTheme::font(18, QFont::DemiBold);
  const QFont lineFont = AppTheme::font(14);
  const int textWidth =
      std::max(QFontMetrics(titleFont).horizontalAdvance(title), QFontMetrics(lineFont).horizontalAdvance(line));
  // The card leaves 32 on either side of the wider text but is at least 320 wide: text of 200
  // gives 320, text of 300 gives 364.
  const QSize card(std::max(320, textWidth + 64), 200);
  const QRect cardRect(QPoint((width() - card.width()) / 2, (height() - card.height()) / 2), card);
  QPainterPath path;
  path.addRoundedRect(cardRect, 16, 16);
  // The opaque-looking card is laid over the tint, so fill, border, icon and text must follow in
  // this order.
  painter.fillPath(path, theme.colorScheme().surface);
  painter.setPen(QPen(theme.colorScheme().primary, 2));
  painter.drawPath(path);

  MaterialIcons::instance().paint(painter, QRectF(cardRect.left(), cardRect.top() + 24, cardRect.width(), 56),
                                  QStringLiteral("cloud_upload"), theme.colorScheme().primary, 56);
  painter.setPen(colors.textPrimary());
  painter.setFont(titleFont);
  painter.drawText(QRect(cardRect.left(), cardRect.top() + 96, cardRect.width(), 30), Qt::AlignCenter, title);
  painter.setPen(colors.textSecondary());
  painter.setFont(lineFont);
  painter.drawText(QRect(cardRect.left(), cardRect.top() + 132, cardRect.width(), 24), Qt::AlignCenter, line);
}

ReceiptDropTarget::ReceiptDropTarget(std::function<bool()> canAccept,
                                     std::function<void(const QString& path)> onImageDropped, QObject* parent)
    : QObject(parent), canAccept_(std::move(canAccept)), onImageDropped_(std::move(onImageDropped)) {}

// Either pointer is null if the window was destroyed first, which also took the overlay with it;
// deleting null does nothing.
ReceiptDropTarget::~ReceiptDropTarget() {
  if (window_) window_->removeEventFilter(this);
  delete overlay_;
}

// Attaching the same window again changes nothing. Null only detaches: the filter and overlay of
// the old window are removed and no new ones are made.
void ReceiptDropTarget::attach(QWidget* window) {
  if (window == window_) return;
  if (window_) window_->removeEventFilter(this);
  delete overlay_;
  dragging_ = false;
  window_ = window;
  if (!window) return;
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  overlay_ = new DropOverlay(window);
  overlay_->setGeometry(window->rect());
}

// The geometry is set again and the overlay raised on each show, since children added to the
// window after it would otherwise lie on top.
void ReceiptDropTarget::setDragging(bool dragging) {
  dragging_ = dragging;
  if (!overlay_) return;
  if (dragging) {
    overlay_->setGeometry(window_->rect());
    overlay_->raise();
    overlay_->show();
  } else {
    overlay_->hide();
  }
}

bool ReceiptDropTarget::eventFilter(QObject* watched, QEvent* event) {
  // Only the window's own events count; returning false lets the others continue to their
  // receiver.
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Resize:
      // The window still has to handle its resize, so the event is passed on.
      if (overlay_) overlay_->setGeometry(window_->rect());
      return false;
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      drag->acceptProposedAction();  // the whole window is a drop target
      // canAccept_ is called without a check, so it must not be empty. When it says no, the drag
      // is still accepted but no overlay appears.
      if (canAccept_()) setDragging(true);
      return true;
    }
    case QEvent::DragMove:
      static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
      return true;
    case QEvent::DragLeave:
      setDragging(false);
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // A drop is not followed by a DragLeave, so the overlay must be hidden here, and before the
      // callback opens another page.
      setDragging(false);
      drop->acceptProposedAction();
      // Asked again, because the answer may have changed since the drag entered.
      if (!canAccept_()) return true;
      const QStringList paths = droppedFilePaths(drop->mimeData());
      if (paths.isEmpty()) return true;
      if (isReceiptImagePath(paths.first())) onImageDropped_(paths.first());  // later files are ignored
      return true;
    }
    default:
      return false;
  }
}

}  // namespace brumelo

#include "moc_receipt_drop.cpp"
