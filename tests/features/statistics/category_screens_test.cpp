// The category analysis and detail screens: only the newest load is shown, the cards, donut and
// budget pills of an analysis, a card's link, and the detail chart's dots, labels and tooltip.
#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QScatterSeries>
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "features/statistics/presentation/category_analysis_card.h"
#include "features/statistics/presentation/category_daily_chart.h"
#include "features/statistics/presentation/category_donut.h"
#include "features/statistics/presentation/desktop_category_analysis_screen.h"
#include "features/statistics/presentation/desktop_category_detail_screen.h"
#include "features/statistics/presentation/pill_label.h"
#include "features/statistics/presentation/stats_links.h"
#include "support/event_loop.h"
#include "support/scoped_app_language.h"
#include "widgets/error_view.h"

namespace brumelo {
namespace {

using calendar::localDateTime;
using StatsPeriod = statistics::PeriodFilter;
using test::runUntil;

// Holds each load until the test answers it, in any order.
template <class T>
struct LoadGate {
  // Shared by the list of calls and the waiting coroutine, so it lives until both have let go of
  // it.
  struct Call {
    StatsPeriod period;
    std::shared_ptr<QTimer> timer = std::make_shared<QTimer>();
    std::optional<Result<T>> answer;
  };
  // Takes the pointer by value because a coroutine copies its parameters into its frame. A
  // reference could dangle once the loader has returned and the task is still suspended.
  static QCoro::Task<Result<T>> wait(std::shared_ptr<Call> call) {
    co_await qCoro(call->timer.get(), &QTimer::timeout);
    // The answer must be set before the timer fires, as reading an empty optional is undefined.
    co_return *call->answer;
  }
  std::function<QCoro::Task<Result<T>>(StatsPeriod)> loader() {
    // Captures the gate itself, so the gate has to outlive the loaders it hands out. The lambda is
    // not a coroutine and merely returns the task of wait(), so nothing captured is needed after
    // it returns.
    return [this](StatsPeriod period) {
      auto call = std::make_shared<Call>();
      call->period = period;
      call->timer->setSingleShot(true);
      calls.push_back(call);
      return wait(call);
    };
  }
  // Stores the answer first and starts the timer afterwards, because the timeout resumes the
  // coroutine that reads it. The index is the order in which the loads were asked for, and at()
  // throws for a load that was never started. A further turn of the event loop lets the screen
  // take in the result.
  void answer(std::size_t index, Result<T> result) {
    auto call = calls.at(index);
    call->answer = std::move(result);
    call->timer->start(0);
    runUntil([&] { return !call->timer->isActive(); });
    test::nextTurn();
  }
  std::vector<std::shared_ptr<Call>> calls;
};

CategoryAnalysisItem item(const QString& id, qint64 amount, double share, std::optional<qint64> budget = std::nullopt,
                          std::optional<double> usage = std::nullopt) {
  CategoryAnalysisItem result;
  result.categoryId = id;
  result.categoryName = id;
  result.emoji = QStringLiteral("restaurant");
  result.amount = amount;
  result.percentage = share;
  result.budgetAmount = budget;
  result.budgetUsageRate = usage;
  return result;
}

CategoryAnalysisEntity analysisOf(qint64 total, std::vector<CategoryAnalysisItem> items) {
  return {localDateTime(2026, 3, 1), localDateTime(2026, 3, 31, 23, 59, 59), total, std::move(items)};
}

// Builds consecutive days from 1 March 2026. The keys of spent are offsets from that day, so 3
// means 4 March, and days without a key get 0.
std::vector<DailyAmount> daysOf(int count, const std::map<int, qint64>& spent = {}) {
  std::vector<DailyAmount> days;
  for (int i = 0; i < count; ++i) {
    const auto found = spent.find(i);
    days.push_back({calendar::startOfDay(QDate(2026, 3, 1).addDays(i)), found == spent.end() ? 0 : found->second});
  }
  return days;
}

class CategoryScreensTest : public ::testing::Test {
 protected:
  // The window is shown here because a child widget reports isVisible() as true only when its
  // ancestors are visible too.
  CategoryScreensTest() {
    AppLocalizations::setActive(QLocale(QStringLiteral("en")));
    window.resize(1200, 800);
    window.show();
  }
  // The body runs before the members are destroyed, so events still queued are handled while the
  // window and the gates exist.
  ~CategoryScreensTest() override { test::nextTurn(); }

  // The screen has both an owner and the window as parent. The unique_ptr has to go first, which
  // takes the screen off the window's list of children; in the other order it would be deleted
  // twice.
  std::unique_ptr<DesktopCategoryAnalysisScreen> analysisScreen() {
    auto screen = std::make_unique<DesktopCategoryAnalysisScreen>(
        analyses.loader(), CurrencyFormatter(KrwConfig()),
        DesktopCategoryAnalysisScreen::Navigation{.pop = [] {}, .push = [this](const QString& to) { pushed << to; }},
        &window);
    screen->resize(window.size());
    screen->show();
    return screen;
  }
  std::unique_ptr<DesktopCategoryDetailScreen> detailScreen(CurrencyConfig config = KrwConfig()) {
    auto screen = std::make_unique<DesktopCategoryDetailScreen>(
        DesktopCategoryDetailScreen::Category{QStringLiteral("Food"), QStringLiteral("restaurant")}, days.loader(),
        CurrencyFormatter(config), [] {}, &window);
    screen->resize(window.size());
    screen->show();
    return screen;
  }

  test::ScopedAppLanguage language;
  QWidget window;
  LoadGate<CategoryAnalysisEntity> analyses;
  LoadGate<std::vector<DailyAmount>> days;
  QStringList pushed;
};

TEST_F(CategoryScreensTest, AnOlderLoadAnsweringLastIsDropped) {
  auto analysis = analysisScreen();
  ASSERT_EQ(analyses.calls.size(), 1u);
  EXPECT_EQ(analyses.calls[0]->period, StatsPeriod::thisMonth);
  // The screen asked for this month when it was built, which is call 0. The two picks add calls 1
  // and 2, and the answers then arrive in reverse order.
  analysis->pickPeriod(StatsPeriod::thisWeek);
  analysis->pickPeriod(StatsPeriod::lastMonth);
  analyses.answer(2, Result<CategoryAnalysisEntity>::success(analysisOf(300, {})));
  analyses.answer(1, Result<CategoryAnalysisEntity>::success(analysisOf(200, {})));
  // A late failure must be dropped like a late success, or it would cover the newer analysis with
  // an error.
  analyses.answer(0, Result<CategoryAnalysisEntity>::failure("late"));
  EXPECT_FALSE(analysis->isLoading());
  ASSERT_TRUE(analysis->analysis());
  EXPECT_EQ(analysis->analysis()->totalAmount, 300);
  EXPECT_FALSE(analysis->errorView()->isVisible());

  auto detail = detailScreen();
  detail->pickPeriod(StatsPeriod::lastMonth);
  // The lengths tell the loads apart: 31 days belong to the newest one and 7 to the one it
  // replaced.
  days.answer(1, Result<std::vector<DailyAmount>>::success(daysOf(31)));
  days.answer(0, Result<std::vector<DailyAmount>>::success(daysOf(7)));
  ASSERT_TRUE(detail->days());
  EXPECT_EQ(detail->days()->size(), 31u);
}

TEST_F(CategoryScreensTest, AnalysisShowsEveryCategoryWithItsBudgetUseAndOpensIt) {
  auto screen = analysisScreen();
  // The first id holds characters with a meaning in a link, namely a slash, a question mark, a
  // hash and a percent sign. The location pushed later must be built from the unchanged id.
  std::vector<CategoryAnalysisItem> items{item("a/b?c#d%", 5000, 0.5, 10000, 0.8), item("over", 2000, 0.2, 2000, 1.0),
                                          item("plain", 1000, 0.1)};
  // Eight small categories bring the count to 11, one more than the legend's ten entries and the
  // palette's ten colours. Their amounts sum to 828, which makes the total 8,828.
  for (int i = 0; i < 8; ++i) items.push_back(item(QStringLiteral("small%1").arg(i), 100 + i, 0.0125));
  analyses.answer(0, Result<CategoryAnalysisEntity>::success(analysisOf(8828, items)));

  const auto cards = screen->findChildren<CategoryAnalysisCard*>();
  ASSERT_EQ(cards.size(), 11);
  ASSERT_TRUE(cards[0]->budgetPill());
  EXPECT_EQ(cards[0]->budgetPill()->text(), QStringLiteral("80% used"));
  EXPECT_EQ(budgetStatusColor(items[0]), QColor(0xFFFF9800));
  EXPECT_EQ(budgetStatusColor(items[1]), QColor(0xFFF44336));
  EXPECT_FALSE(cards[2]->budgetPill());

  auto* donut = screen->findChild<CategoryDonut*>();
  ASSERT_TRUE(donut);
  EXPECT_EQ(donut->series()->count(), 11);
  EXPECT_EQ(donut->legendEntries(), 10);
  EXPECT_TRUE(donut->series()->slices()[2]->isLabelVisible());   // 10 %
  EXPECT_FALSE(donut->series()->slices()[3]->isLabelVisible());  // 1.25 %
  // The eleventh slice reuses the first colour, since the palette starts again after ten.
  EXPECT_EQ(donut->series()->slices()[10]->color(), donut->series()->slices()[0]->color());

  QTest::mouseClick(cards[0], Qt::LeftButton);
  EXPECT_EQ(pushed, QStringList{categoryDetailLocation(QStringLiteral("a/b?c#d%"))});

  // A failed load shows its sentence, and the retry asks again for the same period.
  screen->pickPeriod(StatsPeriod::thisWeek);
  analyses.answer(1, Result<CategoryAnalysisEntity>::failure("disk gone"));
  EXPECT_TRUE(screen->errorView()->isVisible());
  QTest::mouseClick(screen->errorView()->actionButton(), Qt::LeftButton);
  ASSERT_EQ(analyses.calls.size(), 3u);
  // The retry must use the period picked last; falling back to the initial one would load this
  // month.
  EXPECT_EQ(analyses.calls[2]->period, StatsPeriod::thisWeek);
  analyses.answer(2, Result<CategoryAnalysisEntity>::failure("still gone"));  // no read left waiting
}

TEST_F(CategoryScreensTest, DetailChartLabelsDotsAndDayList) {
  struct Case {
    int days;
    bool dots;
    QStringList labels;
  };
  const std::vector<Case> cases{
      {7, true, {"3/1", "3/2", "3/3", "3/4", "3/5", "3/6", "3/7"}},
      {14, true, {"3/1", "3/3", "3/5", "3/7", "3/9", "3/11", "3/13"}},
      {31, false, {"3/1", "3/6", "3/11", "3/16", "3/21", "3/26", "3/31"}},
  };
  for (const Case& c : cases) {
    auto screen = detailScreen();
    // The screens of this test share one gate, so the newest screen's load is the last call.
    days.answer(days.calls.size() - 1,
                Result<std::vector<DailyAmount>>::success(daysOf(c.days, {{0, 500}, {5, 12000}})));
    CategoryDailyChart* chart = screen->chart();
    ASSERT_TRUE(chart) << c.days;
    // The chart returns a null pointer for its dots when the period is too long to draw them.
    EXPECT_EQ(chart->dots() != nullptr, c.dots) << c.days;
    EXPECT_EQ(chart->axisLabels(), c.labels) << c.days;
  }

  // Three days with spending, newest first; dates in the currency's way even in English.
  auto screen = detailScreen(JpyConfig());
  days.answer(days.calls.size() - 1,
              Result<std::vector<DailyAmount>>::success(daysOf(31, {{0, 500}, {3, 1200}, {30, 7000}})));
  // The 28 days without spending get no row, and the total is 500 + 1,200 + 7,000 = 8,700.
  QStringList rows;
  // A search without a name returns the first label found in the row, which is the one with the
  // date.
  for (QWidget* row : screen->findChildren<QWidget*>("detailDayRow")) rows << row->findChild<QLabel*>()->text();
  EXPECT_EQ(rows, (QStringList{"3月31日(火)", "3月4日(水)", "3月1日(日)"}));
  EXPECT_EQ(screen->findChild<QLabel*>("detailTotal")->text(), QStringLiteral("8,700円"));

  // The pointer over a day shows its date and amount.
  CategoryDailyChart* chart = screen->chart();
  QWidget* viewport = chart->chartView()->viewport();
  // Points three pixels below the middle of the point, so being near it is enough. Index 3 is 4
  // March.
  QTest::mouseMove(viewport, chart->dayPosition(3) + QPoint(0, 3));
  // The tooltip appears through the event loop, so the text can be read only after waiting for it.
  ASSERT_TRUE(runUntil([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("3/4\n1,200円"));
}

}  // namespace
}  // namespace brumelo
