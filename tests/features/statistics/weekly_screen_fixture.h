/*
 * Builds the screen on its real view model and replaces just the source below it. The harness puts
 * the model into a provider container through an override, and the screen reaches it through the
 * port made from that container. A test steers later reads by setting the source's fields, and
 * sees what the screen did from the read counters and the count of pops.
 */
#pragma once
// The weekly summary screen over a view model whose reads answer at once from a fixed week: seven
// days (Thursday the largest), two categories, and a day's expenses by its date.
#include <QApplication>
#include <QWidget>
#include <memory>

#include "core/calendar.h"
#include "core/currency/currency_config.h"
#include "core/providers/provider_container.h"
#include "features/statistics/presentation/desktop_weekly_summary_screen.h"
#include "support/event_loop.h"

namespace brumelo::test {

class FixedWeekSource : public WeeklySummarySource {
 public:
  // The counter goes up before the failure check, so failed reads are counted too.
  QCoro::Task<Result<WeeklySummaryEntity>> summary(QDateTime weekStart) override {
    ++summaryReads;
    if (failSummary) co_return Result<WeeklySummaryEntity>::failure("disk gone");
    WeeklySummaryEntity week;
    week.weekStart = weekStart;
    // The end is the last second of the seventh day: 86399 seconds after its start, 23:59:59 on a
    // day of 24 hours.
    week.weekEnd = calendar::startOfDay(weekStart.date().addDays(6)).addSecs(86399);
    const qint64 amounts[7] = {12000, 0, 8500, 1234567, 0, 45000, 0};
    for (int i = 0; i < 7; ++i) {
      // A day with spending gets its position as the expense count, so Thursday, at i = 3, has 4;
      // a day without has 0.
      week.dailyData.push_back({calendar::startOfDay(weekStart.date().addDays(i)), amounts[i], amounts[i] ? i + 1 : 0});
      week.totalAmount += amounts[i];
    }
    week.changePercentage = changePercentage;
    if (withCategories) {
      week.topCategories = {{"food", "식비", "restaurant", 1000000, 77.5},
                            {"shopping", "쇼핑", "shopping_bag", 260067, 22.5}};
    }
    co_return Result<WeeklySummaryEntity>::success(week);
  }
  QCoro::Task<Result<std::vector<Expense>>> dayExpenses(QDateTime date) override {
    ++dayReads;
    std::vector<Expense> expenses;
    if (date.date().day() % 2 == 0) {  // Wednesday 11 March has none
      for (int i = 0; i < 2; ++i) {
        Expense expense;
        expense.store = i == 0 ? QStringLiteral("Grand Department Store Main Branch") : QStringLiteral("편의점");
        expense.amount = i == 0 ? 123456.7 : 3300;
        expense.categoryId = i == 0 ? QStringLiteral("shopping") : QStringLiteral("food");
        // Given a date at midnight, the first expense is at 20:00 and the second at 19:00, so the
        // list runs from newest to oldest.
        expense.date = date.addSecs(3600 * (20 - i)).toMSecsSinceEpoch();
        expense.isExcludedFromBudget = i == 1;
        expenses.push_back(expense);
      }
    }
    co_return Result<std::vector<Expense>>::success(expenses);
  }

  int summaryReads = 0;
  int dayReads = 0;
  bool failSummary = false;
  bool withCategories = true;
  double changePercentage = 12.5;
};

struct WeeklyScreenHarness {
  explicit WeeklyScreenHarness(QDateTime clockTime, CurrencyConfig config = KrwConfig(), QSize size = {1200, 800})
      : now(std::move(clockTime)) {
    // Reads now through this on each call, so changing now moves the time for both the model and
    // the screen.
    Clock clock = [this] { return now; };
    model = std::make_shared<WeeklySummaryViewModel>(source, clock);
    container = std::make_unique<ProviderContainer>(
        std::vector<Override>{weeklySummaryViewModelProvider.overrideWithValue(model)});
    window.resize(size);
    screen = new DesktopWeeklySummaryScreen(
        weeklySummaryPort(*container),
        {.formatter = CurrencyFormatter(config),
         .categories = {
             .name = [](const QString& id) { return id == "food" ? QStringLiteral("식비") : QStringLiteral("쇼핑"); },
             .icon =
                 [](const QString& id) {
                   return id == "food" ? QStringLiteral("restaurant") : QStringLiteral("shopping_bag");
                 }},
         .clock = clock,
         .pop = [this] { ++pops; }},
        &window);
    screen->resize(size);
    window.show();
    nextTurn();
  }
  ~WeeklyScreenHarness() {
    // The screen goes first, while the model and container it works with still exist. Deleting it
    // also takes it out of the window's children, so the window does not delete it again, and the
    // turn afterwards lets events left by the deletion run before the members go.
    delete screen;
    nextTurn();
  }

  QDateTime now;
  std::shared_ptr<FixedWeekSource> source = std::make_shared<FixedWeekSource>();
  std::shared_ptr<WeeklySummaryViewModel> model;
  std::unique_ptr<ProviderContainer> container;
  QWidget window;
  DesktopWeeklySummaryScreen* screen = nullptr;
  int pops = 0;
};

}  // namespace brumelo::test
