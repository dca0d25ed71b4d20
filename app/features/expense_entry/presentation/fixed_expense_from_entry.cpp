/*
 * Works out the name, the months and the change record of a fixed expense from the entry form.
 * Both change records take their name from the same function, and the day counted as today is
 * passed in rather than read from the clock.
 */
#include "features/expense_entry/presentation/fixed_expense_from_entry.h"

#include <cmath>

#include "core/calendar.h"
#include "core/saturating_add.h"

namespace brumelo {

QString fixedExpenseNameOf(const ExpenseEntryUiState::Ready& form) {
  const QString store = form.store.trimmed();
  if (!store.isEmpty()) return store;
  if (const Category* category = form.selectedCategory(); category && !category->name.trimmed().isEmpty()) {
    // Trimming only tests for a blank name here; the name itself is returned as stored.
    return category->name;
  }
  return QStringLiteral("Fixed Expense");
}

FixedExpenseEntryMonths fixedExpenseEntryMonths(const QDate& entryDate, const QDate& today) {
  const int entryMonth = calendar::yearMonth(entryDate);
  const int currentMonth = calendar::yearMonth(today);
  if (entryMonth < currentMonth) {
    // An entry from November 2025 seen in January 2026 asks for month 0 of 2026 and gives 202512
    // and 202601.
    return {calendar::yearMonth(today.year(), today.month() - 1), currentMonth};
  }
  return {entryMonth, calendar::yearMonth(entryDate.year(), entryDate.month() + 1)};
}

FixedExpenseChangeInfo createdChangeInfo(const ExpenseEntryUiState::Ready& form, const QDate& today) {
  const QDate entryDate = form.date.date();
  return FixedExpenseChangeInfo::Created{fixedExpenseNameOf(form), form.amount, entryDate.day(),
                                         fixedExpenseEntryMonths(entryDate, today).startYearMonth};
}

std::optional<FixedExpenseChangeInfo> fieldsChangedInfo(const ExpenseEntryUiState::Ready& form) {
  if (!form.originalExpense) return std::nullopt;
  const Expense& stored = *form.originalExpense;
  FixedExpenseChangeInfo::FieldsChanged changed;
  changed.storeChanged = form.store != stored.store;
  // Compared after truncation, so a fraction in the stored amount doesn't count as a change.
  changed.amountChanged = form.amount != truncatedAmount(stored.amount);
  // Compared to the millisecond, so a new time on the same day counts too.
  changed.dateChanged = form.date.toMSecsSinceEpoch() != stored.date;
  changed.categoryChanged = form.categoryId != stored.categoryId;
  if (!changed.storeChanged && !changed.amountChanged && !changed.dateChanged && !changed.categoryChanged) {
    return std::nullopt;
  }
  changed.name = fixedExpenseNameOf(form);
  return changed;
}

}  // namespace brumelo
