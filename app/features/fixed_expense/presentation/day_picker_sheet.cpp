#include "features/fixed_expense/presentation/day_picker_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/texts.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"

namespace brumelo {

namespace {

constexpr int kDayColumns = 7;
// Square cells; five rows of them fit under the title and the hint without scrolling.
constexpr int kDayCell = 42;
constexpr int kDaySpacing = 6;

}  // namespace

DayPickerSheet::DayPickerSheet(QWidget* window, int selectedDay, std::function<void(int)> onSelected)
    : BottomSheet(window), onSelected_(std::move(onSelected)) {
  setObjectName(QStringLiteral("DayPickerSheet"));
  setPanelHeight(kPanelHeight);
  panel()->setObjectName(QStringLiteral("dayPickerPanel"));
  body()->setSpacing(6);

  QLabel* title = setTitle(tr3(this, "결제일 선택", "支払日の選択", "Select Payment Day"));
  title->setObjectName(QStringLiteral("dayPickerTitle"));
  auto* hint = new QLabel(tr3(this, "매월 선택한 날짜에 결제됩니다", "毎月選択した日に支払いが行われます",
                              "Payment is made on the selected day each month"),
                          panel());
  hint->setObjectName(QStringLiteral("dayPickerHint"));
  hint->setWordWrap(true);
  setStyleRole(hint, StyleRole::captionText);
  body()->addWidget(hint);
  body()->addSpacing(6);

  auto* scroll = new QScrollArea(panel());
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // the days take the focus, not their frame
  setStyleRole(scroll, StyleRole::transparentScroll);
  auto* gridHost = new QWidget(scroll);
  auto* hostLayout = new QHBoxLayout(gridHost);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(kDaySpacing);
  grid->setAlignment(Qt::AlignTop);
  hostLayout->addStretch();
  hostLayout->addLayout(grid);
  hostLayout->addStretch();
  for (int day = 1; day <= 31; ++day) {
    auto* cell = new QPushButton(QString::number(day), gridHost);
    cell->setObjectName(QStringLiteral("day_%1").arg(day));
    const QString n = QString::number(day);
    cell->setAccessibleName(tr3(this, n + "일", n + "日", "Day " + n));
    cell->setCheckable(true);
    cell->setChecked(day == selectedDay);
    cell->setProperty("selected", day == selectedDay);
    setStyleRole(cell, StyleRole::dayCell);
    readAsOption(cell);  // one day of the month is the choice
    cell->setFixedSize(kDayCell, kDayCell);
    cell->setCursor(Qt::PointingHandCursor);
    connect(cell, &QPushButton::clicked, this, [this, day] { choose(day); });
    cell->installEventFilter(this);
    grid->addWidget(cell, (day - 1) / kDayColumns, (day - 1) % kDayColumns);
    days_.push_back(cell);
  }
  scroll->setWidget(gridHost);
  body()->addWidget(scroll, 1);

  open((selectedDay >= 1 && selectedDay <= 31) ? dayButton(selectedDay) : dayButton(1));
}

QPushButton* DayPickerSheet::dayButton(int day) const { return days_.at(static_cast<size_t>(day - 1)); }

void DayPickerSheet::choose(int day) {
  const auto onSelected = onSelected_;
  finish();
  if (onSelected) onSelected(day);
}

bool DayPickerSheet::eventFilter(QObject* watched, QEvent* event) {
  const auto cell = std::find(days_.begin(), days_.end(), watched);
  if (cell != days_.end() && event->type() == QEvent::KeyPress) {
    // On the grid, Enter chooses the day with the focus and the arrows move by a day or a week.
    const int day = static_cast<int>(cell - days_.begin()) + 1;
    int target = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        choose(day);
        return true;
      case Qt::Key_Left:
        target = day - 1;
        break;
      case Qt::Key_Right:
        target = day + 1;
        break;
      case Qt::Key_Up:
        target = day - kDayColumns;
        break;
      case Qt::Key_Down:
        target = day + kDayColumns;
        break;
      default:
        return BottomSheet::eventFilter(watched, event);
    }
    if (target >= 1 && target <= 31) dayButton(target)->setFocus(Qt::TabFocusReason);
    return true;
  }
  return BottomSheet::eventFilter(watched, event);
}

}  // namespace brumelo

#include "moc_day_picker_sheet.cpp"
