/*
 * Copies, text form, equality and hash of one day's figures. Equality is written out rather than
 * defaulted so that the dates go through record::sameTime.
 */
#include "features/statistics/domain/daily_expense_data.h"

#include <QHashFunctions>

#include "core/record_value.h"

namespace brumelo {

DailyExpenseData DailyExpenseData::copyWith(const DailyExpenseDataChanges& changes) const {
  return {changes.date.value_or(date), changes.amount.value_or(amount), changes.expenseCount.value_or(expenseCount)};
}

QString DailyExpenseData::toString() const {
  return QStringLiteral("DailyExpenseData(date: ") + record::text(date) + QStringLiteral(", amount: ") +
         record::text(amount) + QStringLiteral(", expenseCount: ") + record::text(expenseCount) + u')';
}

bool DailyExpenseData::operator==(const DailyExpenseData& other) const {
  return record::sameTime(date, other.date) && amount == other.amount && expenseCount == other.expenseCount;
}

size_t qHash(const DailyExpenseData& day, size_t seed) {
  // The date's hash becomes the seed for the other two fields, so all three compared fields count.
  return qHashMulti(record::timeHash(day.date, seed), day.amount, day.expenseCount);
}

}  // namespace brumelo
