#include "widgets/date_range_picker_dialog.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialog_wait.h"
#include "l10n/texts.h"
#include "theme/style_role.h"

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

DateRangePickerDialog::DateRangePickerDialog(const DateRangeRequest& request, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr3(this, "기간 선택", "期間の選択", "Select period"));
  setLocale(request.locale);
  start_ = rangeCalendar(request, this);
  end_ = rangeCalendar(request, this);
  start_->setAccessibleName(tr3(this, "시작일", "開始日", "Start date"));
  end_->setAccessibleName(tr3(this, "종료일", "終了日", "End date"));
  const auto [start, end] = clampedRange(request);
  start_->setSelectedDate(start);
  end_->setSelectedDate(end);

  auto* calendars = new QHBoxLayout;
  for (QCalendarWidget* calendar : {start_, end_}) {
    auto* column = new QVBoxLayout;
    auto* caption = new QLabel(calendar->accessibleName(), this);
    caption->setBuddy(calendar);
    column->addWidget(caption);
    column->addWidget(calendar);
    calendars->addLayout(column);
  }
  // The end follows a start moved past it, and the reverse, so the range never runs backwards.
  connect(start_, &QCalendarWidget::selectionChanged, this, [this] {
    if (start_->selectedDate() > end_->selectedDate()) end_->setSelectedDate(start_->selectedDate());
  });
  connect(end_, &QCalendarWidget::selectionChanged, this, [this] {
    if (end_->selectedDate() < start_->selectedDate()) start_->setSelectedDate(end_->selectedDate());
  });

  // The calendars keep Enter to themselves: it takes the start on to the end, and the end confirms.
  connect(start_, &QCalendarWidget::activated, this, [this] { end_->setFocus(Qt::TabFocusReason); });
  connect(end_, &QCalendarWidget::activated, this, &QDialog::accept);

  auto* cancel = new QPushButton(tr3(this, "취소", "キャンセル", "Cancel"), this);
  setStyleRole(cancel, StyleRole::textButton);
  confirm_ = new QPushButton(tr3(this, "확인", "確認", "OK"), this);
  confirm_->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(confirm_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(calendars);
  layout->addLayout(buttons);
}

std::pair<QDate, QDate> DateRangePickerDialog::range() const { return {start_->selectedDate(), end_->selectedDate()}; }

QCoro::Task<DateRangeAnswer> DateRangePickerDialog::pick(QWidget* parent, DateRangeRequest request) {
  auto* dialog = new DateRangePickerDialog(request, parent);
  if (co_await openAndWait(dialog) != QDialog::Accepted) co_return std::nullopt;
  co_return dialog->range();
}

}  // namespace brumelo
