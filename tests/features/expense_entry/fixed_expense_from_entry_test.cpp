/*
 * Checks how an expense entry form turns into a fixed expense: the months it is registered for,
 * its name, and the change info for one created or edited. The functions are called directly on
 * forms built from subscriptionForm(), with today passed in as a date, so neither ledger nor clock
 * is involved.
 */
#include "features/expense_entry/presentation/fixed_expense_from_entry.h"

#include <gtest/gtest.h>

#include "core/calendar.h"

namespace brumelo {
namespace {

using Ready = ExpenseEntryUiState::Ready;

// The spaces around the store are deliberate: they show where the name is trimmed and where the
// raw text is compared.
Ready subscriptionForm() {
  Category c;
  c.id = QStringLiteral("subscription");
  c.name = QStringLiteral("구독");
  Ready r;
  r.amount = 17000;
  r.store = QStringLiteral(" 넷플릭스 ");
  r.categoryId = c.id;
  r.categories = {c};
  r.date = calendar::localDateTime(2026, 3, 15, 9);
  return r;
}

TEST(FixedExpenseFromEntryTest, MonthsCarryTheYear) {
  // Months are written as year times 100 plus month, so December 2026 is followed by 202701. An
  // entry from an earlier month marks the month before today's: 10 January seen on 20 March gives
  // 202602, and March is still to be registered.
  const struct {
    QDate entry;
    QDate today;
    int lastRegisteredMonth;
    int startYearMonth;
  } cases[] = {
      {{2026, 3, 15}, {2026, 3, 20}, 202603, 202604}, {{2026, 1, 10}, {2026, 3, 20}, 202602, 202603},
      {{2026, 4, 2}, {2026, 3, 20}, 202604, 202605},  {{2025, 12, 20}, {2026, 1, 5}, 202512, 202601},
      {{2026, 12, 5}, {2026, 12, 1}, 202612, 202701},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixedExpenseEntryMonths(c.entry, c.today),
              (FixedExpenseEntryMonths{c.lastRegisteredMonth, c.startYearMonth}))
        << c.entry.toString(Qt::ISODate).toStdString() << " on " << c.today.toString(Qt::ISODate).toStdString();
  }
}

TEST(FixedExpenseFromEntryTest, NameIsTheTrimmedStoreElseTheCategoryElseTheFallback) {
  Ready r = subscriptionForm();
  EXPECT_EQ(fixedExpenseNameOf(r), "넷플릭스");
  r.store = QStringLiteral("   ");
  EXPECT_EQ(fixedExpenseNameOf(r), "구독");
  r.categoryId = QString();
  EXPECT_EQ(fixedExpenseNameOf(r), "Fixed Expense");

  EXPECT_EQ(createdChangeInfo(subscriptionForm(), QDate(2026, 3, 20)),
            FixedExpenseChangeInfo(FixedExpenseChangeInfo::Created{"넷플릭스", 17000, 15, 202604}));
}

TEST(FixedExpenseFromEntryTest, FieldsChangedComparesWithTheLoadedExpense) {
  Ready r = subscriptionForm();
  // With no original expense there is nothing to compare with, so no change is reported.
  EXPECT_EQ(fieldsChangedInfo(r), std::nullopt);
  Expense stored;
  stored.store = r.store;
  stored.amount = 17000.9;  // a stored fraction is not a change of the whole amount
  stored.categoryId = r.categoryId;
  stored.date = r.date.toMSecsSinceEpoch();
  r.originalExpense = stored;
  EXPECT_EQ(fieldsChangedInfo(r), std::nullopt);

  Ready changed = r.copyWith({.amount = 18000, .date = r.date.addDays(1)});
  EXPECT_EQ(fieldsChangedInfo(changed),
            FixedExpenseChangeInfo(FixedExpenseChangeInfo::FieldsChanged{"넷플릭스", false, true, true, false}));
  // The store differs from the stored one only by its spaces and still counts as changed, though
  // the name shown is the same.
  changed = r.copyWith({.store = QStringLiteral("넷플릭스"), .categoryId = QStringLiteral("other")});
  EXPECT_EQ(fieldsChangedInfo(changed),
            FixedExpenseChangeInfo(FixedExpenseChangeInfo::FieldsChanged{"넷플릭스", true, false, false, true}));
}

}  // namespace
}  // namespace brumelo
