#include "features/fixed_expense/presentation/day_picker_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include "theme/theme_metrics.h"
#include "features/fixed_expense/presentation/day_picker_sheet.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/material_icons.h"

namespace brumelo {

DayPickerField::DayPickerField(int selectedDay, std::function<void(int)> onSelected, QWidget* parent)
    : QPushButton(parent), day_(selectedDay), onSelected_(std::move(onSelected)) {
  setObjectName(QStringLiteral("dayPickerField"));
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(Metrics::touchTarget);
  const AppColors& colors = AppColors::of(this);
  setStyleRole(this, StyleRole::pickerField);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(14, 0, 12, 0);
  layout->setSpacing(10);
  auto* icon = new QLabel(this);
  icon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("calendar_today"),
                                                   AppTheme::active().colorScheme().primary, 20, devicePixelRatioF()));
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("dayPickerText"));
  setStyleRole(text_, StyleRole::pickerFieldText);
  auto* arrow = new QLabel(this);
  arrow->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("arrow_drop_down"), colors.textSecondary(), 24,
                                                    devicePixelRatioF()));
  for (QLabel* label : {icon, text_, arrow}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(icon);
  layout->addWidget(text_, 1);
  layout->addWidget(arrow);
  setSelectedDay(selectedDay);
  connect(this, &QPushButton::clicked, this, &DayPickerField::showDayPicker);
}

QString DayPickerField::dayText(int day) { return QStringLiteral("매월 %1일").arg(day); }

void DayPickerField::setSelectedDay(int day) {
  day_ = day;
  text_->setText(dayText(day));
  setAccessibleName(dayText(day));
  setToolTip(dayText(day));
}

DayPickerSheet* DayPickerField::showDayPicker() {
  if (QWidget* focused = window()->focusWidget()) focused->clearFocus();
  QPointer<DayPickerField> self(this);
  auto* sheet = new DayPickerSheet(window(), day_, [self](int day) {
    if (self && self->onSelected_) self->onSelected_(day);
  });
  // However the sheet closes, the keyboard goes back to the field.
  connect(sheet, &QObject::destroyed, this, [this] { setFocus(Qt::OtherFocusReason); });
  return sheet;
}

}  // namespace brumelo

#include "moc_day_picker_field.cpp"
