#include "features/dashboard/presentation/desktop_dashboard_wrapper.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/dashboard/presentation/budget_overview_panel.h"
#include "features/dashboard/presentation/category_month_panel.h"
#include "features/dashboard/presentation/dashboard_tab_model.h"
#include "features/dashboard/presentation/dashboard_top_row.h"
#include "features/dashboard/presentation/fixed_expense_wait_provider.h"
#include "features/dashboard/presentation/today_spending_chips.h"
#include "theme/theme_metrics.h"
#include "widgets/scroll_page.h"
#include "widgets/tab_stops.h"
#include "widgets/tip_note.h"
#include "widgets/unreadable_rows_note.h"

namespace brumelo {
namespace {

// The yearly panel is at least as high as its chart's loading and message views.
constexpr int kYearlyChartHeight = 240;

QString dateLineText(const QDate& day) {
  return QStringLiteral("%1년 %2월 %3일").arg(day.year()).arg(day.month()).arg(day.day());
}

QString yearlyTitle(int year) { return QString::number(year) + QStringLiteral("년 월별 지출 추이"); }

}  // namespace

DesktopDashboardWrapper::DesktopDashboardWrapper(std::shared_ptr<DashboardTabModel> model, YearlyChartMaker yearlyChart,
                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("DesktopDashboardWrapper"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = makeScrollPage(this);
  scroll->setObjectName(QStringLiteral("dashboardScroll"));
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  outer->addWidget(scroll);

  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("dashboardPage"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXl, Metrics::spaceXxl, Metrics::spaceXxl);
  column->setSpacing(Metrics::spaceL);

  const QDate today = model->day().state();
  QLabel* dateLine =
      makeDashboardLabel(dateLineText(today), Metrics::textSmall, QFont::Normal, DashboardTextColor::secondary(), page);
  dateLine->setObjectName(QStringLiteral("dateLine"));
  dateLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  column->addWidget(dateLine);

  // This month's rows that cannot be read are left out of every figure below: the tab says so.
  unreadable_ = new UnreadableRowsNote(page);
  column->addWidget(unreadable_);
  const auto showUnreadable = [note = QPointer<UnreadableRowsNote>(unreadable_)](int count) {
    if (note) note->setCount(count);
  };
  showUnreadable(model->unreadableRows().state());
  const int listener =
      model->unreadableRows().addListener([showUnreadable](const int&, const int& next) { showUnreadable(next); });
  connect(this, &QObject::destroyed, [model, listener] { model->unreadableRows().removeListener(listener); });

  // This month's fixed payments wait for a sync that brings the phone's copy down whole: the tab
  // says so above the month's figures, which leave them out until then.
  fixedWait_ = new TipNote(
      QStringLiteral("schedule"), [this] { return fixedExpensesWaitSentence(fixedWait_); }, page);
  fixedWait_->setObjectName(QStringLiteral("fixedExpenseWaitNote"));
  fixedWait_->refresh();
  column->addWidget(fixedWait_);
  const auto showWait = [note = QPointer<TipNote>(fixedWait_)](bool waiting) {
    if (note) note->setVisible(waiting);
  };
  showWait(model->fixedExpensesWait().state());
  const int waitListener =
      model->fixedExpensesWait().addListener([showWait](const bool&, const bool& next) { showWait(next); });
  connect(this, &QObject::destroyed, [model, waitListener] { model->fixedExpensesWait().removeListener(waitListener); });

  budgetPanel_ = new BudgetOverviewPanel(model, page);
  categoryPanel_ = new CategoryMonthPanel(model, page);
  topRow_ = new DashboardTopRow(budgetPanel_, categoryPanel_, page);
  column->addWidget(topRow_);

  todayChips_ = new TodaySpendingChips(model, page);
  column->addWidget(todayChips_);

  auto* yearly = new DashboardCard(yearlyTitle(today.year()), QStringLiteral("trending_up"), page);
  yearly->setObjectName(QStringLiteral("yearlyTrendPanel"));
  const auto showYear = [yearly, yearlyChart](int year) {
    QWidget* chart = yearlyChart ? yearlyChart(year, yearly) : new QWidget(yearly);
    chart->setMinimumHeight(kYearlyChartHeight);
    yearly->setContent(chart);
  };
  showYear(today.year());
  column->addWidget(yearly);
  // Left open past midnight, the tab shows the new day, and in a new year that year's trend.
  const int dayListener = model->day().addListener(
      [dateLine = QPointer<QLabel>(dateLine), yearly = QPointer<DashboardCard>(yearly), showYear](
          const QDate& previous, const QDate& next) {
        if (dateLine) dateLine->setText(dateLineText(next));
        if (!yearly || previous.year() == next.year()) return;
        yearly->setTitle(yearlyTitle(next.year()));
        showYear(next.year());
      });
  connect(this, &QObject::destroyed, [model, dayListener] { model->day().removeListener(dayListener); });
  column->addStretch(1);
  scroll->setWidget(page);
  // A panel drew new content (its read answered, a button appeared): once the page is laid out,
  // Tab takes the panels in reading order again.
  keepTabStopsInReadingOrder(page, [this, yearly] {
    return QList<QWidget*>{unreadable_, topRow_, todayChips_, yearly};
  });
}

}  // namespace brumelo

#include "moc_desktop_dashboard_wrapper.cpp"
