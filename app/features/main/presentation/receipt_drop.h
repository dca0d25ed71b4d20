#pragma once
// A file dropped anywhere on the main window starts a new expense from it: the scaffold watches
// the window's drags and drops, shows the drop overlay while files are dragged over it, and opens
// the entry screen with the first dropped file when that is an image.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QMimeData;

namespace brumelo {

// True when `path`, lower-cased, ends with .jpg, .jpeg, .png, .gif, .bmp or .webp.
bool isReceiptImagePath(const QString& path);

// The full-window layer shown while files are dragged over the window: a light tint with a card
// that tells where the drop leads. Mouse events pass through it.
class DropOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit DropOverlay(QWidget* window);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Watches one window's drags and drops. `canAccept` tells whether a drop would be taken now (the
// scaffold is the current page); `onImageDropped` gets the first dropped file when it is an image.
class ReceiptDropTarget : public QObject {
  Q_OBJECT
 public:
  ReceiptDropTarget(std::function<bool()> canAccept, std::function<void(const QString& path)> onImageDropped,
                    QObject* parent = nullptr);
  ~ReceiptDropTarget() override;

  // Watches `window` from now on (the previous one no longer); it accepts drops from then on.
  void attach(QWidget* window);
  QWidget* window() const { return window_; }
  bool isDragging() const { return dragging_; }
  DropOverlay* overlay() const { return overlay_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setDragging(bool dragging);

  std::function<bool()> canAccept_;
  std::function<void(const QString&)> onImageDropped_;
  QPointer<QWidget> window_;
  QPointer<DropOverlay> overlay_;
  bool dragging_ = false;
};

}  // namespace brumelo
