/*
 * Gives each test a ledger with its preferences in a temporary folder and a fixed-expense service
 * whose time is a member of the fixture. The constructor hands both overrides to resetLedger,
 * stored() then writes records straight through the repository, and the failing helpers change the
 * database schema so that later statements hit an error. Records have to be stored before inserts
 * are made to fail, because stored() expects its own save to succeed.
 */
#pragma once
// A ledger with the fixed-expense service on a fixed clock (10 March 2026, 15:00), and the ways a
// test makes the store fail as a full disk or a broken file would.
#include <QDir>
#include <QTemporaryDir>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "support/ledger_fixture.h"

namespace brumelo::test {

class FixedExpenseLedgerTest : public LedgerTest {
 protected:
  FixedExpenseLedgerTest() {
    auto preferences = std::make_shared<PreferenceStore>(QDir(preferencesFolder_.path()).filePath("prefs.json"));
    preferences->setString(QStringLiteral("selected_currency"), QStringLiteral("KRW"));
    resetLedger({sharedPreferencesProvider.overrideWithValue(preferences),
                 fixedExpenseServiceProvider.overrideWith([this](Ref& ref) {
                   // The clock lambda reads the member at each call, so a test that assigns now
                   // moves the service's time without building a new service.
                   return std::make_shared<FixedExpenseService>(
                       ref.watch(fixedExpenseRepositoryProvider), ref.watch(expenseRepositoryProvider),
                       ref.watch(categoryServiceProvider), [this] { return now; });
                 })});
  }

  FixedExpenseService& service() { return *container().read(fixedExpenseServiceProvider); }
  FixedExpenseRepository& store() { return *container().read(fixedExpenseRepositoryProvider); }

  // A stored fixed expense; the category is written as given, known or not.
  FixedExpense stored(const QString& name, qint64 amount, int day,
                      std::optional<QString> category = QStringLiteral("food"), bool active = true,
                      bool excluded = false) {
    // The second argument is the clock plus 1 ms, 2 ms and so on, so records stored in one test
    // differ in time, in the order of storing, although now stands still.
    FixedExpense f = FixedExpense::create(
        {.name = name, .amount = amount, .paymentDay = day, .categoryId = category, .isExcludedFromBudget = excluded},
        now.toMSecsSinceEpoch() + ++created_);
    f.isActive = active;
    EXPECT_TRUE(store().save(f).isSuccess());
    return f;
  }

  // The argument is an SQL event such as INSERT or UPDATE. QString::arg fills both %1 markers with
  // it, so triggers for different events have different names and can exist side by side; a second
  // call with the same event would clash.
  void failWrites(const QString& when) {
    db().execute(
        QStringLiteral(
            "CREATE TRIGGER fail_%1 BEFORE %1 ON fixed_expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
            .arg(when));
  }
  // Statements that name fixed_expenses then find no such table, so reads fail as well as writes.
  void breakList() { db().execute(QStringLiteral("ALTER TABLE fixed_expenses RENAME TO fixed_expenses_gone")); }

  QDateTime now = calendar::localDateTime(2026, 3, 10, 15, 0);

 private:
  QTemporaryDir preferencesFolder_;
  int created_ = 0;
};

}  // namespace brumelo::test
