#pragma once
// The layers the category management screen lays over its body: a dialog card centred on a dimmed
// backdrop (a click beside the card or Esc cancels; Tab stays on the card), and the processing
// layer, which dims everything, dialogs included, and takes every click and key while an
// operation runs. Both fill their stage and follow its size.
#include <QFrame>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace brumelo {

class CategoryOverlay : public QWidget {
  Q_OBJECT
 public:
  // Hidden until shown, so that a subclass builds its card first.
  CategoryOverlay(QWidget* stage, int maxCardWidth, int maxCardHeight, std::function<void()> onCancel);

  QFrame* card() const { return card_; }
  QVBoxLayout* body() const { return body_; }

 protected:
  void cancel() {
    if (onCancel_) onCancel_();
  }
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void fitCard();

  QFrame* card_;
  int maxCardWidth_;
  QVBoxLayout* body_;
  std::function<void()> onCancel_;
};

class ProcessingLayer : public QWidget {
  Q_OBJECT
 public:
  explicit ProcessingLayer(QWidget* stage);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool next) override;
};

}  // namespace brumelo
