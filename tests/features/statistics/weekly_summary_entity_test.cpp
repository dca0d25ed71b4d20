/*
 * Checks that a week's summary behaves as a plain value. One filled week is the base: an unchanged
 * copy must equal it and hash alike, while a copy that differs in a nested day, a nested category
 * or the start of the week must not. The text form is then compared as a whole, nested lists
 * included.
 */
#include "features/statistics/domain/weekly_summary_entity.h"

#include <gtest/gtest.h>

#include "core/calendar.h"

namespace brumelo {
namespace {

TEST(WeeklySummaryEntityTest, ValuesCompareHashAndPrintByEveryField) {
  const QDateTime monday = calendar::localDateTime(2026, 3, 9);
  const WeeklySummaryEntity week{monday,
                                 calendar::localDateTime(2026, 3, 15, 23, 59, 59),
                                 1500,
                                 25.0,
                                 {{monday, 1500, 2}},
                                 {{"food", "Food", "restaurant", 1500, 100.0}}};
  const WeeklySummaryEntity same = week.copyWith({});
  EXPECT_EQ(week, same);
  EXPECT_EQ(qHash(week), qHash(same));

  // copyWith takes a whole new list, so the changed day is itself a copy: its expenseCount goes
  // from 2 to 3 and its amount stays 1500. The inequality thus shows that items are compared, not
  // just list sizes.
  const WeeklySummaryEntity otherDay =
      week.copyWith({.dailyData = std::vector{week.dailyData[0].copyWith({.expenseCount = 3})}});
  EXPECT_NE(week, otherDay);
  EXPECT_EQ(otherDay.dailyData[0].amount, 1500);
  EXPECT_NE(week, week.copyWith({.topCategories = std::vector{week.topCategories[0].copyWith({.percentage = 99.0})}}));
  // The same instant written in UTC is another value, as everywhere in the ledger's records.
  EXPECT_NE(week, week.copyWith({.weekStart = monday.toUTC()}));

  EXPECT_EQ(week.toString(),
            "WeeklySummaryEntity(weekStart: 2026-03-09 00:00:00.000, weekEnd: 2026-03-15 23:59:59.000, "
            "totalAmount: 1500, changePercentage: 25.0, dailyData: [DailyExpenseData(date: 2026-03-09 00:00:00.000, "
            "amount: 1500, expenseCount: 2)], topCategories: [CategorySummary(categoryId: food, categoryName: Food, "
            "emoji: restaurant, amount: 1500, percentage: 100.0)])");
}

}  // namespace
}  // namespace brumelo
