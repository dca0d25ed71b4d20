#include "widgets/date_range_picker_dialog.h"

#include <QCalendarWidget>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/dialog_wait.h"
#include "l10n/texts.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/calendar_arrows.h"

namespace brumelo {
namespace {

QCalendarWidget* rangeCalendar(const DateRangeRequest& request, QWidget* parent) {
  auto* calendar = new QCalendarWidget(parent);
  calendar->setLocale(request.locale);
  calendar->setMinimumDate(request.firstDate);
  calendar->setMaximumDate(request.lastDate);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setGridVisible(false);
  return calendar;
}

}  // namespace

std::pair<QDate, QDate> DateRangePickerDialog::clampedRange(const DateRangeRequest& request) {
  const auto clamp = [&](const QDate& date) { return std::clamp(date, request.firstDate, request.lastDate); };
  QDate start = clamp(request.initialStart.isValid() ? request.initialStart : request.lastDate);
  QDate end = clamp(request.initialEnd.isValid() ? request.initialEnd : request.lastDate);
  if (start > end) start = end;
  return {start, end};
}

DateRangePickerDialog::DateRangePickerDialog(const DateRangeRequest& request, QWidget* context)
    : EntryDialog(context, Outside::closes) {
  setObjectName(QStringLiteral("DateRangePickerDialog"));
  setTitle(tr3(this, "기간 선택", "期間の選択", "Select period"));
  setLocale(request.locale);
  start_ = rangeCalendar(request, card());
  end_ = rangeCalendar(request, card());
  start_->setAccessibleName(tr3(this, "시작일", "開始日", "Start date"));
  end_->setAccessibleName(tr3(this, "종료일", "終了日", "End date"));
  nameMonthArrows(start_);
  nameMonthArrows(end_);
  const auto [start, end] = clampedRange(request);
  start_->setSelectedDate(start);
  end_->setSelectedDate(end);

  auto* calendars = new QHBoxLayout;
  calendars->setSpacing(Metrics::spaceL);
  for (QCalendarWidget* calendar : {start_, end_}) {
    auto* column = new QVBoxLayout;
    column->setSpacing(Metrics::spaceXs);
    auto* caption = new QLabel(calendar->accessibleName(), card());
    setStyleRole(caption, StyleRole::fieldLabel);
    caption->setBuddy(calendar);
    column->addWidget(caption);
    column->addWidget(calendar);
    calendars->addLayout(column);
  }
  body()->addLayout(calendars);
  // Two calendars side by side need more room than a question's card: as much as their whole
  // weeks take in this language's font.
  card()->setFixedWidth(std::max(card()->width(), card()->layout()->sizeHint().width()));
  // The end follows a start moved past it, and the reverse, so the range never runs backwards.
  connect(start_, &QCalendarWidget::selectionChanged, this, [this] {
    if (start_->selectedDate() > end_->selectedDate()) end_->setSelectedDate(start_->selectedDate());
  });
  connect(end_, &QCalendarWidget::selectionChanged, this, [this] {
    if (end_->selectedDate() < start_->selectedDate()) start_->setSelectedDate(end_->selectedDate());
  });

  addButton(tr3(this, "취소", "キャンセル", "Cancel"), Button::text)->setObjectName(QStringLiteral("cancelButton"));
  confirm_ = addButton(tr3(this, "확인", "確認", "OK"), Button::filled, [this] { confirmed_ = true; });
  confirm_->setObjectName(QStringLiteral("confirmButton"));

  // The calendars keep Enter to themselves: it takes the start on to the end, and the end confirms.
  connect(start_, &QCalendarWidget::activated, this, [this] { end_->setFocus(Qt::TabFocusReason); });
  connect(end_, &QCalendarWidget::activated, confirm_, &QPushButton::click);
}

std::pair<QDate, QDate> DateRangePickerDialog::range() const { return {start_->selectedDate(), end_->selectedDate()}; }

QCoro::Task<DateRangeAnswer> DateRangePickerDialog::pick(QWidget* context, DateRangeRequest request) {
  QPointer<DateRangePickerDialog> dialog = new DateRangePickerDialog(request, context);
  // The answer is named before it is read: GCC 12 mishandles a co_await inside a condition. A
  // dialog gone with its window (the program closing) answers nothing.
  const std::optional<int> answer = co_await openAndWait(dialog.data());
  if (!answer || !dialog || !dialog->confirmed()) co_return std::nullopt;
  co_return dialog->range();
}

}  // namespace brumelo

#include "moc_date_range_picker_dialog.cpp"
