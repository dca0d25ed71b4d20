/*
 * Keeps one selected year and month and drives a column of statistics panels from it. Month
 * changes, data changes and showing the tab all end in refreshPanels(), which hands the panels a
 * key of year, month and refresh counter, while a change of currency format only redraws them. The
 * budget row exists only while the selected month is the current one, so its two panel pointers
 * are null the rest of the time. Listeners registered on the model capture this widget and are
 * removed in the destructor.
 */
#include "features/statistics/presentation/desktop_stats_wrapper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/statistics/presentation/budget_insights_panel.h"
#include "features/statistics/presentation/category_analysis_panel.h"
#include "features/statistics/presentation/category_budget_comparison_panel.h"
#include "features/statistics/presentation/daily_spending_heatmap.h"
#include "features/statistics/presentation/daily_trend_line_chart.h"
#include "features/statistics/presentation/kpi_tile_row.h"
#include "features/statistics/presentation/responsive_row.h"
#include "features/statistics/presentation/stats_month_selector.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "features/statistics/presentation/weekday_pattern_chart.h"
#include "features/statistics/presentation/yearly_chart_source.h"
#include "features/statistics/presentation/yearly_expense_bar_chart.h"
#include "theme/theme_metrics.h"
#include "widgets/scroll_page.h"
#include "widgets/tab_stops.h"
#include "widgets/unreadable_rows_note.h"

namespace brumelo {
namespace {

// Added to the page's normal bottom margin, so the last card can be scrolled clear of the lower
// edge.
constexpr int kTabEndSpace = 40;
// In the page's column: selector, space, unreadable-rows note, tiles, trend, analysis row, budget row.
constexpr int kTabBudgetRowIndex = 6;

// The plain number form has no digit grouping: 2025 gives "2025년 월별 지출 추이".
QString yearlyTitle(int year) { return QString::number(year) + QStringLiteral("년 월별 지출 추이"); }

// Registers a listener that ignores the old and new state, and stores the function that removes it
// again. That function holds owner as well as the reference to holder: the holder must live inside
// the model, and the shared pointer keeps the model alive until the removal has run.
template <class S>
void listen(std::vector<std::function<void()>>& stops, const std::shared_ptr<StatsTabModel>& owner,
            StateHolder<S>& holder, std::function<void()> changed) {
  const int id = holder.addListener([changed = std::move(changed)](const S&, const S&) { changed(); });
  stops.push_back([owner, &holder, id] { holder.removeListener(id); });
}

}  // namespace

// Builds the widgets first, then registers the listeners, and fills the panels last.
// refreshPanels() uses the selector, the panels and the yearly card without checking them, so it
// must not run before they are all created.
DesktopStatsWrapper::DesktopStatsWrapper(std::shared_ptr<StatsTabModel> model, StatsNavigation navigation,
                                         QWidget* parent)
    : QWidget(parent), model_(std::move(model)), navigation_(std::move(navigation)) {
  setObjectName(QStringLiteral("DesktopStatsWrapper"));
  const QDate today = model_->today();
  year_ = today.year();
  month_ = today.month();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QScrollArea* scroll = makeScrollPage(this);
  scroll->setObjectName(QStringLiteral("statsScroll"));
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  outer->addWidget(scroll);

  page_ = new QWidget;
  page_->setObjectName(QStringLiteral("statsPage"));
  auto* column = new QVBoxLayout(page_);
  column->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl + kTabEndSpace);
  column->setSpacing(Metrics::spaceL);
  const auto openLink = [this](const QString& location) { open(location); };

  selector_ = new StatsMonthSelector(page_);
  auto* selectorLine = new QHBoxLayout;
  selectorLine->addStretch(1);
  selectorLine->addWidget(selector_);
  column->addLayout(selectorLine);
  column->addSpacing(Metrics::spaceXs);
  connect(selector_, &StatsMonthSelector::previousRequested, this, [this] {
    // Year and month are passed on together, so a step across the turn of the year changes both.
    const auto [year, month] = monthBefore(year_, month_);
    selectMonth(year, month);
  });
  connect(selector_, &StatsMonthSelector::nextRequested, this, [this] {
    const auto [year, month] = monthAfter(year_, month_);
    selectMonth(year, month);
  });

  // The month's rows that cannot be read are left out of every figure of the tab: it says so.
  unreadable_ = new UnreadableRowsNote(page_);
  column->addWidget(unreadable_);
  kpi_ = new KpiTileRow(*model_, page_);
  column->addWidget(kpi_);
  trend_ = new DailyTrendLineChart(*model_, openLink, page_);
  column->addWidget(trend_);
  auto* analysis = new ResponsiveRow(Metrics::spaceL, page_);
  analysis->setObjectName(QStringLiteral("analysisRow"));
  category_ = new CategoryAnalysisPanel(*model_, openLink, analysis);
  heatmap_ = new DailySpendingHeatmap(*model_, openLink, analysis);
  weekday_ = new WeekdayPatternChart(*model_, analysis);
  analysis->addPanel(category_, 1);
  analysis->addPanel(heatmap_, 1);
  analysis->addPanel(weekday_, 1);
  column->addWidget(analysis);

  yearlyCard_ = new StatsCard(yearlyTitle(year_), QStringLiteral("trending_up"), page_);
  yearlyCard_->setObjectName(QStringLiteral("yearlyCard"));
  yearly_ = new YearlyExpenseBarChart(model_->yearlyChartSource(openLink), year_, yearlyCard_);
  yearlyCard_->setContent(yearly_);
  column->addWidget(yearlyCard_);
  column->addStretch(1);
  scroll->setWidget(page_);
  // A panel drew new content (its read answered): once the page is laid out, Tab takes the panels
  // in reading order again.
  keepTabStopsInReadingOrder(page_, [this] {
    // The list is put together on each call because the budget panels come and go; comparison_ and
    // insights_ are null while their row is absent.
    return QList<QWidget*>{selector_, kpi_, trend_, category_, heatmap_, weekday_, comparison_, insights_, yearlyCard_};
  });

  // A hidden tab does not read at once. showEvent() calls refreshPanels() later, and the key built
  // there carries the counter's latest value.
  listen(stopListening_, model_, model_->refreshCounter(), [this] {
    stale_ = true;
    if (isVisible()) refreshPanels();
  });
  listen(stopListening_, model_, model_->reviewService(), [this] { refreshPanels(); });
  // Left open past the end of a month, the tab that showed this month shows the new one.
  dayShown_ = model_->day().state();
  // Moves on only if the month shown was the month of the previous day. When the 31st of March
  // turns into the 1st of April, a tab on March goes to April, while one on February stays. The
  // comparison has to come before dayShown_ is overwritten.
  listen(stopListening_, model_, model_->day(), [this] {
    const QDate next = model_->day().state();
    const bool followedToday = year_ == dayShown_.year() && month_ == dayShown_.month();
    dayShown_ = next;
    if (followedToday && (next.year() != year_ || next.month() != month_)) selectMonth(next.year(), next.month());
  });
  // Only the way amounts are written has changed, so the panels draw again without a new key. The
  // budget panels may be absent and are checked for null.
  listen(stopListening_, model_, model_->formatter(), [this] {
    for (StatsPanel* panel : std::initializer_list<StatsPanel*>{trend_, category_, heatmap_, weekday_, insights_})
      if (panel) panel->redraw();
    kpi_->redraw();
    if (comparison_) comparison_->redraw();
  });
  refreshPanels();
}

// The listeners capture this, so they have to be gone before the members they use are destroyed.
DesktopStatsWrapper::~DesktopStatsWrapper() {
  for (const auto& stop : stopListening_) stop();
}

void DesktopStatsWrapper::selectMonth(int year, int month) {
  year_ = year;
  month_ = month;
  refreshPanels();
}

void DesktopStatsWrapper::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The clock may have passed into another month, and data may have changed while hidden.
  refreshPanels();
}

// Brings the whole tab in line with year_ and month_. It can be called at any time after
// construction, also when the month has not changed.
void DesktopStatsWrapper::refreshPanels() {
  stale_ = false;
  const QDate today = model_->today();
  const bool current = year_ == today.year() && month_ == today.month();
  selector_->show(year_, month_, current);
  const StatsQueryKey key{year_, month_, model_->refreshCounter().state()};
  kpi_->setKey(key);
  trend_->setKey(key);
  category_->setKey(key);
  heatmap_->setKey(key);
  weekday_->setKey(key);
  // Has to come before the two lines below: it may create or drop insights_ and comparison_, and a
  // newly created insights panel gets its key from the next line.
  placeBudgetRow(current);
  if (insights_) insights_->setKey(key);
  if (comparison_) comparison_->setMonth(month_);
  yearlyCard_->setTitle(yearlyTitle(year_));
  yearly_->setYear(year_);
  // The rows are followed anew only for another month; a change of the counter alone keeps the
  // running subscription. Both stored values start at 0, which matches no real month, so the first
  // call always subscribes. Setting the count to 0 keeps the old month's number from standing
  // until the new one arrives.
  if (year_ != unreadableYear_ || month_ != unreadableMonth_) {
    unreadableYear_ = year_;
    unreadableMonth_ = month_;
    unreadable_->setCount(0);
    unreadableSubscription_ =
        model_->followUnreadableRows(year_, month_, [note = QPointer<UnreadableRowsNote>(unreadable_)](int count) {
          if (note) note->setCount(count);
        });
  }
}

// Does nothing when the row is already in the wanted state, so refreshes within one month keep the
// same panels.
void DesktopStatsWrapper::placeBudgetRow(bool shown) {
  if (shown == (budgetRow_ != nullptr)) return;
  if (!shown) {
    // deleteLater() removes the row only once control is back in the event loop, so hiding it
    // takes it off the page at once. The two panels are its children and go with it, which is why
    // their pointers are cleared as well.
    budgetRow_->hide();
    budgetRow_->deleteLater();
    budgetRow_ = nullptr;
    comparison_ = nullptr;
    insights_ = nullptr;
    return;
  }
  auto* row = new ResponsiveRow(Metrics::spaceL, page_);
  row->setObjectName(QStringLiteral("budgetRow"));
  comparison_ = new CategoryBudgetComparisonPanel(*model_, month_, row);
  insights_ = new BudgetInsightsPanel(
      *model_, [this](const QString& location) { open(location); }, row);
  row->addPanel(comparison_, 3);
  row->addPanel(insights_, 2);
  // The cast relies on the constructor giving page_ a QVBoxLayout. Counting from 0, the selector
  // line, the spacing, the note, the tiles, the trend and the analysis row take places 0 to 5, so
  // place 6 is just above the yearly card. Adding an item above it means changing the index.
  static_cast<QVBoxLayout*>(page_->layout())->insertWidget(kTabBudgetRowIndex, row);
  budgetRow_ = row;
}

// Without a push callback the links do nothing.
void DesktopStatsWrapper::open(const QString& location) {
  if (navigation_.push) navigation_.push(location);
}

}  // namespace brumelo

#include "moc_desktop_stats_wrapper.cpp"
