#pragma once
// A part of the batch screen that takes receipt images dragged from the file manager: the empty
// state (a bordered box) and the list (a plain background). While files are dragged over it, it
// takes a tint of the primary colour; a drop hands over the local paths in the order dropped.
#include <QFrame>
#include <QStringList>
#include <functional>

namespace brumelo {

class BatchDropArea : public QFrame {
  Q_OBJECT
 public:
  enum class Look { box, plain };

  struct Handlers {
    std::function<void(bool dragging)> dragging;
    std::function<void(const QStringList& paths)> dropped;
  };

  BatchDropArea(Look look, Handlers handlers, QWidget* parent = nullptr);

  void setDragging(bool dragging);
  bool isDragging() const { return dragging_; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Look look_;
  Handlers handlers_;
  bool dragging_ = false;
};

}  // namespace brumelo
