#pragma once
// A calendar's month arrows are icons alone: they are named after the calendar they turn, in the
// interface language ("시작일: 이전 달"), and their tooltip is not read again as a description.
// The calendar's day grid lets go of its focused day while the focus is elsewhere (its dialog's
// buttons), as item views of the kit do. Name the calendar first.
//
//   calendar->setAccessibleName(tr3(this, "시작일", "開始日", "Start date"));
//   nameMonthArrows(calendar);
class QCalendarWidget;
class QString;
class QWidget;

namespace brumelo {

void nameMonthArrows(QCalendarWidget* calendar);

// What a month arrow does, in the language of `context`: "이전 달", "다음 달".
QString previousMonthText(const QWidget* context);
QString nextMonthText(const QWidget* context);

}  // namespace brumelo
