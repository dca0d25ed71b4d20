/*
 * Paints a month and turns mouse and key input into a chosen day. setContent stores what to show;
 * the row count, heading height and cell size follow from it and the widget's size. cellRect goes
 * from day to place and dayAt from place to day, so a change to the layout has to be made in both.
 * Choosing a day only emits daySelected: the selection frame appears when new content comes in
 * through setContent, while the hovered day and the day the keys are on are kept here.
 */
#include "features/calendar/presentation/calendar_month_grid.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

#include "core/calendar.h"
#include "features/calendar/presentation/calendar_state.h"
#include "features/calendar/presentation/calendar_style.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/focus_ring.h"

namespace brumelo {
namespace {

constexpr int kColumns = 7;
constexpr qreal kDotSize = 6;
constexpr int kMinimumCellWidth = 44;

const QString& star() {
  static const QString text = QString::fromUtf8("🌟");
  return text;
}

}  // namespace

CalendarMonthGrid::CalendarMonthGrid(QWidget* parent) : QWidget(parent) {
  // The month's days in rows of a week; the name tells the day the keys are on.
  readAsRole<CalendarMonthGrid>(QAccessible::Table);
  setObjectName(QStringLiteral("CalendarGrid"));
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, move events come only while a button is held, and no day would light up
  // under a resting hand.
  setMouseTracking(true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  updateAccessibleName();
}

void CalendarMonthGrid::setContent(Content content) {
  // Compared here because the next step replaces the old month.
  const bool monthChanged = content.month != content_.month;
  content_ = std::move(content);
  // The keys' day survives a refresh of the same month; otherwise it starts at the selected day
  // or, with none, at the 1st.
  if (monthChanged || !focused_.isValid() || focused_.year() != content_.month.year() ||
      focused_.month() != content_.month.month()) {
    focused_ = content_.selected.value_or(content_.month);
  }
  // A selection takes the keys' day along even when the month is unchanged.
  if (content_.selected) focused_ = *content_.selected;
  // Another month may need another number of rows, and with it another height.
  if (monthChanged) updateGeometry();
  updateAccessibleName();
  update();
}

int CalendarMonthGrid::rowCount() const {
  if (!content_.month.isValid()) return 0;
  // Rounds up to whole weeks, headings not counted: 3 blanks and 31 days give (3 + 31 + 6) / 7 = 5
  // rows, 6 blanks and 31 days give 6, and no blanks with 28 days give 4.
  return (calendarLeadingBlanks(content_.month) + content_.month.daysInMonth() + kColumns - 1) / kColumns;
}

int CalendarMonthGrid::headingHeight() const {
  return QFontMetrics(AppTheme::font(Metrics::textSmall, QFont::DemiBold)).height() + Metrics::spaceS;
}

int CalendarMonthGrid::heightForWidth(int width) const {
  // Rounded up so that the cells need not shrink for a lost fraction: at width 504 a cell is 72
  // wide, and 5 rows take 5 * 72 / 1.1 = 327.3, so 328 plus the heading.
  return headingHeight() + static_cast<int>(std::ceil(rowCount() * (width / qreal(kColumns)) / kCellRatio));
}

QSize CalendarMonthGrid::sizeHint() const { return {kColumns * 72, heightForWidth(kColumns * 72)}; }

QSize CalendarMonthGrid::minimumSizeHint() const {
  return {kColumns * kMinimumCellWidth,
          headingHeight() + rowCount() * static_cast<int>(kMinimumCellWidth / kCellRatio)};
}

// The cells keep their ratio: as wide as the grid allows, lower when the height runs short (the
// grid never scrolls), centred across.
QSizeF CalendarMonthGrid::cellSize() const {
  // At least one row, so that an unset month does not divide by zero below.
  const int rows = std::max(1, rowCount());
  qreal w = width() / qreal(kColumns);
  // The tighter side decides. In a grid 700 wide the cells could be 100 by 90.9, but with 400 left
  // under the heading for 5 rows they are 80 high, and the width follows to 88.
  const qreal h = std::min(w / kCellRatio, (height() - headingHeight()) / qreal(rows));
  w = std::min(w, h * kCellRatio);
  // A widget lower than its heading would give a negative height; at 0 the size counts as empty
  // and dayAt finds no day.
  return {w, std::max<qreal>(0, h)};
}

QRect CalendarMonthGrid::cellRect(const QDate& day) const {
  if (!day.isValid() || day.year() != content_.month.year() || day.month() != content_.month.month()) return {};
  const QSizeF size = cellSize();
  const qreal left = (width() - size.width() * kColumns) / 2;
  // The zero-based place counted from the first blank: with 3 blanks the 15th has index 17, which
  // is column 3 of row 2.
  const int index = calendarLeadingBlanks(content_.month) + day.day() - 1;
  // The aligned rectangle grows outwards to whole pixels, so neighbours can overlap slightly;
  // dayAt works with the exact fractions instead.
  return QRectF(left + (index % kColumns) * size.width(), headingHeight() + (index / kColumns) * size.height(),
                size.width(), size.height())
      .toAlignedRect();
}

QDate CalendarMonthGrid::dayAt(const QPoint& point) const {
  const QSizeF size = cellSize();
  if (size.isEmpty() || !content_.month.isValid()) return {};
  const qreal left = (width() - size.width() * kColumns) / 2;
  const qreal x = point.x() - left;
  const qreal y = point.y() - headingHeight();
  // Has to come before the casts, which cut towards zero: an x of -0.5 would land in column 0, and
  // an x past the right edge would wrap into the next row. A y below the last row needs no test,
  // as its day number is refused further down.
  if (x < 0 || y < 0 || x >= size.width() * kColumns) return {};
  const int index = static_cast<int>(y / size.height()) * kColumns + static_cast<int>(x / size.width());
  // Undoes the index of cellRect: index 17 with 3 blanks is day 15. Blanks before the 1st come out
  // below 1.
  const int day = index - calendarLeadingBlanks(content_.month) + 1;
  if (day < 1 || day > content_.month.daysInMonth()) return {};
  return QDate(content_.month.year(), content_.month.month(), day);
}

// An invalid QDate compares as earlier than a valid one, so the comparison alone would let it
// through. While today is unset no day can be chosen.
bool CalendarMonthGrid::isChoosable(const QDate& day) const { return day.isValid() && day <= content_.today; }

void CalendarMonthGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!content_.month.isValid()) return;
  const AppColors& colors = AppColors::of(this);
  const QSizeF size = cellSize();
  const qreal left = (width() - size.width() * kColumns) / 2;

  // Sunday comes first, as calendarLeadingBlanks assumes; changing one without the other puts the
  // headings over the wrong days.
  static const std::array<const char*, kColumns> ko{"일", "월", "화", "수", "목", "금", "토"};
  static const std::array<const char*, kColumns> ja{"日", "月", "火", "水", "木", "金", "土"};
  static const std::array<const char*, kColumns> en{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  painter.setFont(AppTheme::font(Metrics::textSmall, QFont::DemiBold));
  for (int column = 0; column < kColumns; ++column) {
    const auto i = static_cast<std::size_t>(column);
    QColor color = colors.textSecondary();
    if (column == 0) color = calendarOver();
    if (column == kColumns - 1) color = calendarAccent();
    painter.setPen(color);
    painter.drawText(QRectF(left + column * size.width(), 0, size.width(), headingHeight()), Qt::AlignCenter,
                     tr3(this, QString::fromUtf8(ko[i]), QString::fromUtf8(ja[i]), QString::fromLatin1(en[i])));
  }
  const int days = content_.month.daysInMonth();
  for (int day = 1; day <= days; ++day) {
    const QDate date(content_.month.year(), content_.month.month(), day);
    paintCell(painter, QRectF(cellRect(date)), date);
  }
}

// Paints from back to front: frame, hover wash, focus ring, then the number and the marker line. A
// selected day that is also today gets the selection frame only.
void CalendarMonthGrid::paintCell(QPainter& painter, const QRectF& cell, const QDate& day) const {
  const AppColors& colors = AppColors::of(this);
  const bool selected = content_.selected && *content_.selected == day;
  const bool today = day == content_.today;
  const bool future = day > content_.today;
  const QRectF box = cell.adjusted(2, 2, -2, -2);
  constexpr qreal radius = Metrics::radiusSmall;
  if (selected) {
    painter.setBrush(withAlphaF(calendarAccent(), 0.15));
    painter.setPen(QPen(calendarAccent(), 2));
    // Inset by half the pen's width, as in the frame for today, so that the stroke's outer edge
    // lies on the box.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
  } else if (today) {
    painter.setBrush(withAlphaF(calendarAccent(), 0.06));
    painter.setPen(QPen(withAlphaF(calendarAccent(), 0.3), 1));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  }
  // Only choosable days are stored as hovered, but new content can arrive under a resting mouse,
  // so the day is tested again.
  if (day == hovered_ && isChoosable(day) && !selected) {
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    paintHoverWash(painter, shape, false);
  }
  if (hasFocus() && day == focused_) paintFocusRing(painter, box, radius);

  const QFont numberFont = AppTheme::font(Metrics::textBody, selected || today ? QFont::Bold : QFont::Normal);
  const qreal numberHeight = QFontMetricsF(numberFont).height();
  const QFont amountFont = AppTheme::font(11, QFont::DemiBold);
  const qreal markerHeight = QFontMetricsF(amountFont).height();
  // Number and marker line are centred as one block, and the marker's height is reserved even when
  // there is none. With the centre at 50 and heights of 20 and 14, the block starts at 33.
  const qreal top = box.center().y() - (numberHeight + markerHeight) / 2;
  painter.setFont(numberFont);
  painter.setPen(future ? withAlphaF(colors.textSecondary(), 0.4) : colors.textPrimary());
  painter.drawText(QRectF(box.left(), top, box.width(), numberHeight), Qt::AlignCenter, QString::number(day.day()));

  // The figures are keyed by the start of the day as a date and time; a key built in another way
  // would not be found.
  const auto found = content_.days.constFind(calendar::startOfDay(day));
  const CalendarDayData* figures = found == content_.days.cend() ? nullptr : &found.value();
  const CalendarMarker marker = calendarMarker(figures, future, content_.hasBudget);
  const QRectF line(box.left() + 2, top + numberHeight, box.width() - 4, markerHeight);
  if (marker == CalendarMarker::noSpend) {
    painter.setFont(AppTheme::font(12));
    painter.drawText(line, Qt::AlignCenter, star());
  } else if (marker != CalendarMarker::none) {
    const bool over = marker == CalendarMarker::over;
    // A day of a month without a budget shows its spending alone, with no verdict's dot.
    const qreal dotRoom = marker == CalendarMarker::spent ? 0 : kDotSize + 3;
    const QFontMetricsF metrics(amountFont);
    // figures cannot be null here: calendarMarker gives none for a day without an entry, and that
    // case has been passed over.
    const QString amount =
        metrics.elidedText(content_.formatter.format(figures->totalSpent), Qt::ElideRight, line.width() - dotRoom);
    const qreal textWidth = metrics.horizontalAdvance(amount);
    // Centres the amount and its dot together: with the centre at 50, a text of 40 and 9 for gap
    // and dot, the text starts at 25.5 and the dot ends at 74.5.
    const qreal start = line.center().x() - (textWidth + dotRoom) / 2;
    painter.setFont(amountFont);
    painter.setPen(over ? calendarOver() : colors.textSecondary());
    painter.drawText(QRectF(start, line.top(), textWidth + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, amount);
    if (dotRoom > 0) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(over ? calendarOver() : calendarWithin());
      painter.drawEllipse(QRectF(start + textWidth + 3, line.center().y() - kDotSize / 2, kDotSize, kDotSize));
    }
  }
}

void CalendarMonthGrid::mouseMoveEvent(QMouseEvent* event) {
  const QDate day = dayAt(event->position().toPoint());
  const QDate hovered = isChoosable(day) ? day : QDate();
  // Moves inside the same cell change nothing and cause no repaint.
  if (hovered != hovered_) {
    hovered_ = hovered;
    setCursor(hovered_.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
  QWidget::mouseMoveEvent(event);
}

void CalendarMonthGrid::leaveEvent(QEvent* event) {
  // No move event comes from outside the widget, so the wash would otherwise stay on the last day.
  hovered_ = {};
  unsetCursor();
  update();
  QWidget::leaveEvent(event);
}

void CalendarMonthGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QDate day = dayAt(event->position().toPoint());
    if (isChoosable(day)) {
      // Set before the signal, since a connected slot may call setContent, which then has the last
      // word on the keys' day.
      focused_ = day;
      emit daySelected(day);
      event->accept();
      return;
    }
  }
  QWidget::mouseReleaseEvent(event);
}

// A step that would leave the month is dropped, not wrapped: up from the 5th stays on the 5th.
// Future days can be reached, though not chosen.
void CalendarMonthGrid::moveFocus(int days) {
  const QDate next = focused_.addDays(days);
  if (next.year() != content_.month.year() || next.month() != content_.month.month()) return;
  focused_ = next;
  updateAccessibleName();
  update();
}

void CalendarMonthGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      moveFocus(-1);
      break;
    case Qt::Key_Right:
      moveFocus(1);
      break;
    case Qt::Key_Up:
      moveFocus(-kColumns);
      break;
    case Qt::Key_Down:
      moveFocus(kColumns);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (isChoosable(focused_)) emit daySelected(focused_);
      break;
    // Other keys go to the base class and return before accept(), so that the parent can still use
    // them. The keys handled above are consumed even when they had no effect.
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void CalendarMonthGrid::focusInEvent(QFocusEvent* event) {
  if (!focused_.isValid() && content_.month.isValid()) focused_ = content_.month;
  update();
  QWidget::focusInEvent(event);
}

// Gives the day number with the grid's name, such as "Calendar: 15" in English. It has to run
// after a change of the keys' day for the name to follow.
void CalendarMonthGrid::updateAccessibleName() {
  const QString base = tr3(this, "달력", "カレンダー", "Calendar");
  if (!focused_.isValid()) {
    setAccessibleName(base);
    return;
  }
  const QString day = QString::number(focused_.day());
  setAccessibleName(base + QStringLiteral(": ") +
                    tr3(this, day + QStringLiteral("일"), day + QStringLiteral("日"), day));
}

}  // namespace brumelo

#include "moc_calendar_month_grid.cpp"
