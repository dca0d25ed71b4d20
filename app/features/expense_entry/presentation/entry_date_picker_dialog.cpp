/*
 * Lets the user pick one day from a calendar limited to a given range. OK, Enter and a double
 * click all end in the OK button's action, which passes the selected day to the caller once the
 * dialog has closed; the other ways out pass nothing.
 */
#include <QCalendarWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/calendar_arrows.h"
#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "l10n/texts.h"

namespace brumelo {

EntryDialog* EntryScreenDialogs::showDatePicker(QWidget* context, const QDate& current, const QDate& first,
                                                const QDate& last, std::function<void(QDate)> onPicked) {
  auto* dialog = new EntryDialog(context, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("datePicker"));
  dialog->setTitle(tr3(context, "일시", "日時", "Date & Time"));
  auto* calendar = new QCalendarWidget;
  calendar->setObjectName(QStringLiteral("datePickerCalendar"));
  calendar->setDateRange(first, last);
  // The calendar moves a date outside its range to the nearest end: if `last` is 20 May, a current
  // date of 25 May opens on 20 May.
  calendar->setSelectedDate(current);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setAccessibleName(dialog->titleText());
  dialog->body()->addWidget(calendar);
  nameMonthArrows(calendar);
  dialog->addButton(tr3(context, "취소", "キャンセル", "Cancel"), EntryDialog::Button::text);
  // The calendar still exists when the action reads it, as settle() schedules the deletion only
  // afterwards. `onPicked` must not be empty: addButton's check sees just the lambda around it.
  QPushButton* ok =
      dialog->addButton(tr3(context, "확인", "確認", "OK"), EntryDialog::Button::filled,
                        [calendar, onPicked = std::move(onPicked)] { onPicked(calendar->selectedDate()); });
  // Enter or a double click on a day picks it, as the OK button does.
  QObject::connect(calendar, &QCalendarWidget::activated, ok, &QPushButton::click);
  dialog->open();
  // Has to follow open(), whose show event puts the focus on OK.
  calendar->setFocus();
  return dialog;
}

}  // namespace brumelo
