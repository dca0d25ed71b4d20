#pragma once
// The line a screen of figures shows while some stored expenses of its period cannot be read: the
// figures leave them out, and this says how many. Hidden while the count is 0.
//
//   note_ = new UnreadableRowsNote(this);
//   note_->setCount(count);
#include "widgets/tip_note.h"

namespace brumelo {

class UnreadableRowsNote : public TipNote {
  Q_OBJECT

 public:
  explicit UnreadableRowsNote(QWidget* parent = nullptr);

  void setCount(int count);
  int count() const { return count_; }

 private:
  QString sentence() const;

  int count_ = 0;
};

}  // namespace brumelo
