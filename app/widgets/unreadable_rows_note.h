#pragma once
// The line a screen of figures shows while some stored expenses of its period cannot be read: the
// figures leave them out, and this says how many. Hidden while the count is 0.
//
//   note_ = new UnreadableRowsNote(this);
//   note_->setCount(count);
#include <QFrame>

#include "widgets/look_watch.h"

class QLabel;

namespace brumelo {

class UnreadableRowsNote : public QFrame {
  Q_OBJECT

 public:
  explicit UnreadableRowsNote(QWidget* parent = nullptr);

  void setCount(int count);
  int count() const { return count_; }
  QString text() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void paint();

  int count_ = 0;
  QLabel* icon_;
  QLabel* text_;
  LookWatch look_;
};

}  // namespace brumelo
