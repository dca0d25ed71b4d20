#pragma once
// The translucent layer over the entry form while a file is dragged over it ("drop to analyse")
// or a dropped receipt is being read (a spinner). Mouse events and drags pass through it.
#include <QWidget>

class QLabel;

namespace brumelo {

class ProgressSpinner;

class ReceiptAnalysisOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit ReceiptAnalysisOverlay(QWidget* parent);

  // Shown while either is true; analysing wins over dragging.
  void showFor(bool dragging, bool analyzing);
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* icon_ = nullptr;
  ProgressSpinner* spinner_ = nullptr;
  QLabel* text_ = nullptr;
};

}  // namespace brumelo
