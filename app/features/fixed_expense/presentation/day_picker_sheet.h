#pragma once
// The payment-day chooser: a bottom sheet 350 high with a title, a hint and the days 1 to 31 in
// seven columns, the selected day highlighted. A chosen day is handed to the callback and closes
// the sheet; Esc or a click on the backdrop closes it without a choice. Tab goes round the days
// and never reaches the form underneath; the arrows move by a day or a week and Enter chooses.
#include <functional>
#include <vector>

#include "widgets/bottom_sheet.h"

class QPushButton;

namespace brumelo {

class DayPickerSheet : public BottomSheet {
  Q_OBJECT

 public:
  static constexpr int kPanelHeight = 350;

  // Opens over the window of `window` at once; deletes itself once closed.
  DayPickerSheet(QWidget* window, int selectedDay, std::function<void(int)> onSelected);

  // The cell of `day` (1…31).
  QPushButton* dayButton(int day) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose(int day);

  std::vector<QPushButton*> days_;
  std::function<void(int)> onSelected_;
};

}  // namespace brumelo
