#include "features/fixed_expense/presentation/day_picker_sheet.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"

namespace brumelo {

namespace {

constexpr int kPanelMaxWidth = 560;
constexpr int kDayColumns = 7;
// Square cells; five rows of them fit under the title and the hint without scrolling.
constexpr int kDayCell = 42;
constexpr int kDaySpacing = 6;

QString dayCellStyle(bool selected) {
  const AppTheme& theme = AppTheme::active();
  const QColor background = selected ? theme.colorScheme().primary : AppColors::of().panelBackground();
  const QColor text = selected ? theme.colorScheme().onPrimary : theme.textColor();
  return QStringLiteral(
             "QPushButton { background: %1; color: %2; border: none; border-radius: 8px; font-size: 15px;"
             " font-weight: %3; padding: 0; min-width: %5px; max-width: %5px; min-height: %5px; max-height: %5px; }"
             " QPushButton:focus { border: 2px solid %4; }")
      .arg(cssColor(background), cssColor(text), selected ? QStringLiteral("700") : QStringLiteral("400"),
           cssColor(theme.colorScheme().primary.darker(130)))
      .arg(kDayCell);
}

}  // namespace

DayPickerSheet::DayPickerSheet(QWidget* window, int selectedDay, std::function<void(int)> onSelected)
    : QWidget(window->window()), onSelected_(std::move(onSelected)) {
  setObjectName(QStringLiteral("DayPickerSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);
  parentWidget()->installEventFilter(this);

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("dayPickerPanel"));
  panel_->setAttribute(Qt::WA_StyledBackground);
  panel_->setStyleSheet(QStringLiteral("#dayPickerPanel { background: %1; border-top-left-radius: 20px;"
                                       " border-top-right-radius: 20px; }")
                            .arg(cssColor(AppTheme::active().colorScheme().surface)));
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(20, 10, 20, 16);
  layout->setSpacing(6);

  auto* handle = new QFrame(panel_);
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(
      QStringLiteral("background: %1; border-radius: 2px;").arg(cssColor(AppColors::of(this).panelBorder())));
  layout->addWidget(handle, 0, Qt::AlignHCenter);
  layout->addSpacing(6);

  auto* title = new QLabel(tr3(this, "결제일 선택", "支払日の選択", "Select Payment Day"), panel_);
  title->setObjectName(QStringLiteral("dayPickerTitle"));
  title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700;"));
  layout->addWidget(title);
  auto* hint = new QLabel(tr3(this, "매월 선택한 날짜에 결제됩니다", "毎月選択した日に支払いが行われます",
                              "Payment is made on the selected day each month"),
                          panel_);
  hint->setObjectName(QStringLiteral("dayPickerHint"));
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(cssColor(AppColors::of(this).textSecondary())));
  layout->addWidget(hint);
  layout->addSpacing(6);

  auto* scroll = new QScrollArea(panel_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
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
    cell->setAccessibleName(QString::number(day));
    cell->setCheckable(true);
    cell->setChecked(day == selectedDay);
    cell->setStyleSheet(dayCellStyle(day == selectedDay));
    cell->setFixedSize(kDayCell, kDayCell);
    cell->setCursor(Qt::PointingHandCursor);
    connect(cell, &QPushButton::clicked, this, [this, day] { choose(day); });
    cell->installEventFilter(this);
    grid->addWidget(cell, (day - 1) / kDayColumns, (day - 1) % kDayColumns);
    days_.push_back(cell);
  }
  scroll->setWidget(gridHost);
  layout->addWidget(scroll, 1);

  place();
  show();
  raise();
  QPushButton* first = (selectedDay >= 1 && selectedDay <= 31) ? dayButton(selectedDay) : dayButton(1);
  first->setFocus(Qt::PopupFocusReason);
}

QPushButton* DayPickerSheet::dayButton(int day) const { return days_.at(static_cast<size_t>(day - 1)); }

void DayPickerSheet::place() {
  setGeometry(parentWidget()->rect());
  const int width = std::min(kPanelMaxWidth, this->width());
  panel_->setGeometry((this->width() - width) / 2, height() - kPanelHeight, width, kPanelHeight);
}

void DayPickerSheet::choose(int day) {
  const auto onSelected = onSelected_;
  close();
  if (onSelected) onSelected(day);
}

bool DayPickerSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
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
        return QWidget::eventFilter(watched, event);
    }
    if (target >= 1 && target <= 31) dayButton(target)->setFocus(Qt::TabFocusReason);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool DayPickerSheet::focusNextPrevChild(bool next) {
  const auto at = std::find(days_.begin(), days_.end(), QApplication::focusWidget());
  const int count = static_cast<int>(days_.size());
  const int target = at == days_.end() ? 0 : (static_cast<int>(at - days_.begin()) + (next ? 1 : count - 1)) % count;
  days_[static_cast<size_t>(target)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void DayPickerSheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void DayPickerSheet::mousePressEvent(QMouseEvent* event) {
  if (!panel_->geometry().contains(event->position().toPoint())) close();
}

void DayPickerSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

}  // namespace brumelo
