#pragma once
// The payment-day field of the fixed-expense form: "매월 N일" between a calendar icon and a
// drop-down arrow (Korean in every language). A click, Space or Enter opens the day picker sheet
// with the day shown; the field keeps no day of its own and tells `onSelected` of every choice.
#include <QPushButton>
#include <functional>

class QLabel;

namespace brumelo {

class DayPickerSheet;

class DayPickerField : public QPushButton {
  Q_OBJECT

 public:
  DayPickerField(int selectedDay, std::function<void(int)> onSelected, QWidget* parent = nullptr);

  void setSelectedDay(int day);
  int selectedDay() const { return day_; }
  static QString dayText(int day);

  // Takes the keyboard focus from the form and opens the sheet over the window.
  DayPickerSheet* showDayPicker();

 private:
  int day_;
  std::function<void(int)> onSelected_;
  QLabel* text_;
};

}  // namespace brumelo
