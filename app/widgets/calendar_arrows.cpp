/*
 * Finds the inner widgets of a QCalendarWidget by object name and gives the month arrows their
 * texts; a widget that is not found is skipped.
 */
#include "widgets/calendar_arrows.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QToolButton>

#include "l10n/texts.h"
#include "widgets/item_view_focus.h"
#include "widgets/plain_tool_tip.h"

namespace brumelo {

QString previousMonthText(const QWidget* context) { return tr3(context, "이전 달", "前の月", "Previous month"); }
QString nextMonthText(const QWidget* context) { return tr3(context, "다음 달", "次の月", "Next month"); }

void nameMonthArrows(QCalendarWidget* calendar) {
  // Read once: a later change of the calendar's name reaches the arrows only when this runs again.
  const QString owner = calendar->accessibleName();
  const struct {
    const char* objectName;
    QString text;
  } arrows[] = {
      {"qt_calendar_prevmonth", previousMonthText(calendar)},
      {"qt_calendar_nextmonth", nextMonthText(calendar)},
  };
  // The day grid reads its current day as focused only while it has the focus.
  if (auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
    releaseCurrentCellOnFocusOut(days);
  }
  for (const auto& arrow : arrows) {
    if (auto* button = calendar->findChild<QToolButton*>(QString::fromLatin1(arrow.objectName))) {
      // A calendar named "Start date" gives "Start date: Previous month"; one without a name gives
      // "Previous month" alone.
      button->setAccessibleName(owner.isEmpty() ? arrow.text : owner + QStringLiteral(": ") + arrow.text);
      setPlainToolTip(button, arrow.text);  // the name says it already
    }
  }
}

}  // namespace brumelo
