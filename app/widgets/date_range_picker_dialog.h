#pragma once
// Picks a range of days in an in-window dialog: two calendars (first day, last day) limited to the
// selectable days, in an explicit locale. Answers the range, both ends at midnight, or nothing when
// cancelled (Cancel, Esc or a click beside the card). Enter in the first calendar moves on to the
// second; Enter there confirms.
//
//   auto range = co_await DateRangePickerDialog::pick(this, {first, last, start, end, locale});
#include <QCoroTask>
#include <QDate>
#include <QLocale>
#include <optional>
#include <utility>

#include "widgets/entry_dialog.h"

class QCalendarWidget;
class QPushButton;

namespace brumelo {

struct DateRangeRequest {
  QDate firstDate;
  QDate lastDate;
  QDate initialStart;
  QDate initialEnd;
  QLocale locale;
};

using DateRangeAnswer = std::optional<std::pair<QDate, QDate>>;

class DateRangePickerDialog : public EntryDialog {
  Q_OBJECT

 public:
  DateRangePickerDialog(const DateRangeRequest& request, QWidget* context);

  // The initial range moved into the selectable days, the start not after the end.
  static std::pair<QDate, QDate> clampedRange(const DateRangeRequest& request);

  // Opens the dialog over `context`'s window (no nested event loop) and awaits the answer.
  static QCoro::Task<DateRangeAnswer> pick(QWidget* context, DateRangeRequest request);

  QCalendarWidget* startCalendar() const { return start_; }
  QCalendarWidget* endCalendar() const { return end_; }
  std::pair<QDate, QDate> range() const;
  // Whether the range was confirmed (OK, or Enter in the second calendar).
  bool confirmed() const { return confirmed_; }

 private:
  QCalendarWidget* start_;
  QCalendarWidget* end_;
  QPushButton* confirm_;
  bool confirmed_ = false;
};

}  // namespace brumelo
