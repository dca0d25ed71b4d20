/*
 * Builds one ledger for the benchmarks, with categories, budgets, fixed expenses and random
 * spending over 36 months, in a database under a folder of its own. The first call of instance()
 * makes the database and fills it; later calls share it. A fixed clock and a fixed random seed
 * keep the amounts and dates the same from run to run. Benchmarks that insert rows can note
 * lastExpenseId() first and hand it to removeExpensesAfter() to restore the ledger.
 */
#include "bench_ledger.h"

#include <algorithm>
#include <map>

#include "core/calendar.h"

namespace brumelo::bench {

QDateTime ledgerNow() { return calendar::localDateTime(2025, 12, 15, 12); }

// The key is the address of the SQL text, not its characters, and the database is not part of it:
// pass the same literal with the same connection. The statement comes back as its last user left
// it, so resetting it is up to the caller. When preparing fails the answer is null, and the next
// call tries again.
sqlite3_stmt* cachedStatement(sqlite3* db, const char* sql) {
  static std::map<const char*, sqlite3_stmt*> statements;
  sqlite3_stmt*& s = statements[sql];
  if (!s) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  return s;
}

QString utf8Column(sqlite3_stmt* statement, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                           sqlite3_column_bytes(statement, column));
}

BenchLedger& BenchLedger::instance() {
  static BenchLedger ledger;
  return ledger;
}

// Needs at least one category. The draws share one random sequence, so adding, dropping or moving
// one changes the rows that follow.
std::vector<Expense> randomExpenses(const std::vector<QString>& categoryIds, QRandomGenerator& random, int count,
                                    qint64 from, qint64 to) {
  std::vector<Expense> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Expense e;
    e.store = QStringLiteral("가게 %1").arg(random.bounded(500));
    // Draws 1 to 199999, giving amounts from 0.1 to 19999.9 in steps of a tenth.
    e.amount = random.bounded(1, 200000) / 10.0;
    e.categoryId = categoryIds[static_cast<size_t>(random.bounded(static_cast<int>(categoryIds.size())))];
    e.date = from + static_cast<qint64>(random.bounded(static_cast<double>(to - from)));
    e.isExcludedFromBudget = random.bounded(10) == 0;
    if (random.bounded(4) == 0) e.memo = QStringLiteral("메모");
    if (random.bounded(5) == 0) {
      e.items = std::vector<PurchaseItem>{PurchaseItem::make("우유", 2500, 2), PurchaseItem::make("빵", 3000)};
    }
    e.inputSource = random.bounded(3) == 0 ? ExpenseInputSource::scan : ExpenseInputSource::manual;
    rows.push_back(std::move(e));
  }
  return rows;
}

std::vector<QString> fillLedger(CategoryService& categories, ExpenseDataSource& expenses,
                                FixedExpenseDataSource& fixedExpenses, const QDateTime& now, int expenseCount) {
  // Budget history rows a second apart, so each category's newest one is unambiguous.
  qint64 tick = 0;
  // This clock refers to the local `tick`, so it must be replaced before the function returns, as
  // is done once the budgets are written.
  categories.setClock([&tick] { return calendar::localDateTime(2022, 1, 1).addSecs(++tick); });
  // Categories the service already has count toward the total; only the shortfall is added.
  for (int i = static_cast<int>(categories.getCategories().size()); i < kLedgerCategories; ++i) {
    categories.addCategory(QStringLiteral("분류 %1").arg(i), QStringLiteral("label"));
  }
  QRandomGenerator random(7);
  std::vector<QString> categoryIds;
  for (const Category& category : categories.getCategories()) {
    categoryIds.push_back(category.id);
    // Budgets run from 10000 to 990000 in steps of 10000.
    categories.updateCategoryBudget(category.id, random.bounded(1, 100) * 10000);
  }
  categories.setClock([now] { return now; });

  const int months = 36;
  // The current month counts as one of the 36: from December 2025, going back 35 months gives
  // January 2023.
  const QDate first = now.date().addMonths(1 - months);
  const int firstMonth = calendar::yearMonth(first);
  const qint64 from = calendar::localDateTime(first.year(), first.month(), 1).toMSecsSinceEpoch();
  const QDate next = now.date().addMonths(1);
  // The start of the month after `now`, as an exclusive end, so random dates can also fall later
  // in the current month than `now`.
  const qint64 to = calendar::localDateTime(next.year(), next.month(), 1).toMSecsSinceEpoch();
  const int fixedCount = std::min(kLedgerFixedExpenses, static_cast<int>(categoryIds.size()));
  // The monthly rows of the fixed expenses are taken off first, so the total comes to
  // expenseCount: 10 fixed expenses leave 360 fewer random rows. If the fixed rows alone exceed
  // expenseCount, they are all written and no random ones.
  std::vector<Expense> rows =
      randomExpenses(categoryIds, random, std::max(expenseCount - fixedCount * months, 0), from, to);
  for (int i = 0; i < fixedCount; ++i) {
    // Each fixed expense has a category of its own, which is why their number is capped by the
    // categories. Payment days are 1, 3, 5 and so on, and every fifth one (i = 4, 9, ...) stays
    // out of the budget. The last registered month matches the rows below, which run through the
    // month of `now`.
    FixedExpense f = FixedExpense::create({.name = QStringLiteral("고정 %1").arg(i),
                                           .amount = 10000 * (i + 1),
                                           .paymentDay = 1 + i * 2,
                                           .categoryId = categoryIds[static_cast<size_t>(i)],
                                           .isExcludedFromBudget = i % 5 == 4,
                                           .lastRegisteredMonth = calendar::yearMonth(now.date())},
                                          now.toMSecsSinceEpoch());
    fixedExpenses.insert(f);
    for (int m = 0; m < months; ++m) {
      const QDate month = calendar::fromYearMonth(firstMonth).addMonths(m);
      Expense e;
      e.store = f.name;
      e.amount = static_cast<double>(f.amount);
      e.categoryId = *f.categoryId;
      e.date = calendar::localDateTime(month.year(), month.month(), f.paymentDay, 9).toMSecsSinceEpoch();
      e.isFixedExpense = true;
      e.fixedExpenseId = f.id;
      e.isExcludedFromBudget = f.isExcludedFromBudget;
      rows.push_back(std::move(e));
    }
  }
  expenses.insertAll(rows);
  return categoryIds;
}

BenchLedger::BenchLedger() {
  // The ledger's file goes where the application-support folder is, so that is pointed here
  // before the database is made.
  qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
  // The helper and the category service share this database, and the data sources reach it through
  // the helper, so what fillLedger() writes is what db() queries later.
  database_ = std::make_shared<ExpenseDatabase>();
  helper_ = std::make_shared<DatabaseHelper>(database_);
  categories_ = std::make_shared<CategoryService>(database_, helper_, systemClock());
  expenses_ = std::make_shared<ExpenseDataSource>(*helper_, systemClock());
  fixedExpenses_ = std::make_shared<FixedExpenseDataSource>(*helper_, systemClock());
  categoryIds_ = fillLedger(*categories_, *expenses_, *fixedExpenses_, ledgerNow(), kLedgerExpenses);
}

// MAX over an empty table still yields one row, holding NULL, so there is a first row to read and
// the answer becomes 0.
qint64 lastExpenseId() {
  return BenchLedger::instance()
      .db()
      .queryFirst(QStringLiteral("SELECT MAX(id) AS m FROM expenses"))
      ->value(QStringLiteral("m"))
      .integer()
      .value_or(0);
}

// Relies on new rows getting higher ids than the one noted before. The id itself is kept, and an
// id of 0 clears the table of all positive ids.
void removeExpensesAfter(qint64 id) {
  BenchLedger::instance().db().execute(QStringLiteral("DELETE FROM expenses WHERE id > ?"), {id});
}

}  // namespace brumelo::bench
