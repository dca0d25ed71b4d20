#pragma once
// Picks a range of days: two calendars (first day, last day) limited to the selectable days, in
// an explicit locale. Answers the range, both ends at midnight, or nothing when cancelled.
//
//   auto range = co_await DateRangePickerDialog::pick(this, {first, last, start, end, locale});
#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QLocale>
#include <optional>
#include <utility>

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

class DateRangePickerDialog : public QDialog {
  Q_OBJECT

 public:
  DateRangePickerDialog(const DateRangeRequest& request, QWidget* parent = nullptr);

  // The initial range moved into the selectable days, the start not after the end.
  static std::pair<QDate, QDate> clampedRange(const DateRangeRequest& request);

  // Opens the dialog over `parent` (with open(), no nested event loop) and awaits the answer.
  static QCoro::Task<DateRangeAnswer> pick(QWidget* parent, DateRangeRequest request);

  QCalendarWidget* startCalendar() const { return start_; }
  QCalendarWidget* endCalendar() const { return end_; }
  std::pair<QDate, QDate> range() const;

 private:
  QCalendarWidget* start_;
  QCalendarWidget* end_;
  QPushButton* confirm_;
};

}  // namespace brumelo
