#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "core/time_text.h"
#include "data/data_providers.h"
#include "data/data_write_observer.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "data/expense_schema.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"
#include "features/fixed_expense/domain/known_category.h"
#include "models/category.h"
#include "services/category_service.h"

namespace brumelo {
namespace {

void registrationLog(const QString& line) { logLine(lcFixedExpense(), line); }
void registrationWarning(const QString& line) { qCWarning(lcFixedExpense, "%s", qUtf8Printable(line)); }

// Whether a payment dated in a month was made for it: written in the month (or later), or written
// earlier and never changed since (an entry dated ahead, made as the month's payment). A payment of
// an earlier month that the user moved into this one was written before the month began and
// changed since: it is that month's payment, not this one's, and this month is still due. A time
// that cannot be read counts as made for the month, so nothing is written twice on a guess.
bool madeForMonth(const std::optional<QDateTime>& createdAt, const std::optional<QDateTime>& updatedAt,
                  const QDateTime& monthStart) {
  if (!createdAt || !updatedAt || *createdAt >= monthStart) return true;
  return *updatedAt == *createdAt;
}

// The expenses of one month linked to a fixed expense, read once per run and only when some fixed
// expense is due; a payment moved in from another month is left out (madeForMonth). With the
// ledger at hand a deleted one counts too: a payment the user deleted, here or on the phone, leaves
// the month paid as the user wanted, whatever stamp a pull brings later. Without it, the live
// expenses of the repository are read.
class MonthExpenses {
 public:
  MonthExpenses(ExpenseRepository& expenses, DatabaseHelper* ledger, int year, int month)
      : expenses_(expenses), ledger_(ledger), year_(year), month_(month) {}

  // Success with whether an expense linked to `fixedExpenseId` is the month's payment.
  Result<bool> hasLinked(const QString& fixedExpenseId) {
    if (!loaded_) loaded_ = ledger_ ? readLedger() : readRepository();
    return loaded_->map([&](const QSet<QString>& linked) { return linked.contains(fixedExpenseId); });
  }

 private:
  Result<QSet<QString>> readLedger() {
    const calendar::Span span = calendar::monthSpan(year_, month_);
    const auto time = [](const Row& row, const char* column) {
      const std::optional<QString> text = row.value(QLatin1String(column)).text();
      return text ? parseTimeText(*text) : std::nullopt;
    };
    QSet<QString> linked;
    ledger_->database().queryEach(
        QStringLiteral("SELECT fixed_expense_id, created_at, updated_at, deleted_at FROM expenses WHERE "
                       "fixed_expense_id IS NOT NULL AND date >= ? AND date < ?"),
        {span.start.toMSecsSinceEpoch(), span.end.toMSecsSinceEpoch()}, [&](const Row& row) {
          // A deleted payment counts whenever it was written: its delete is its last change.
          if (row.value(QStringLiteral("deleted_at")).isNull() &&
              !madeForMonth(time(row, "created_at"), time(row, "updated_at"), span.start)) {
            return;
          }
          linked.insert(row.value(QStringLiteral("fixed_expense_id")).toDisplayText());
        });
    return Result<QSet<QString>>::success(std::move(linked));
  }
  Result<QSet<QString>> readRepository() {
    const QDateTime monthStart = calendar::startOfDay(QDate(year_, month_, 1));
    return expenses_.getByDateRange(monthStart, calendar::startOfDay(calendar::lastDayOfMonth(year_, month_)))
        .map([&](const std::vector<Expense>& rows) {
          QSet<QString> linked;
          for (const Expense& e : rows) {
            if (e.fixedExpenseId && madeForMonth(e.createdAt, e.updatedAt, monthStart)) linked.insert(*e.fixedExpenseId);
          }
          return linked;
        });
  }

  ExpenseRepository& expenses_;
  DatabaseHelper* ledger_;
  int year_;
  int month_;
  std::optional<Result<QSet<QString>>> loaded_;
};

// The fixed expenses of other accounts than the one a run registers for: the account of the
// session its writes begin in, else the one that last synced this ledger (whom keepForNextSession
// marks them for); with neither, of every account. A fixed expense of no account is anyone's.
QSet<QString> otherAccountsFixedExpenses(Database& db, const WriteOwner& claimed) {
  const std::optional<QString> registering = registeringAccount(db, claimed);
  const SqlValue account = registering ? SqlValue(*registering) : SqlValue();
  const QString column = schema::fixedExpenseAccountColumn();
  QSet<QString> ids;
  db.queryEach(QStringLiteral("SELECT id FROM fixed_expenses WHERE ") + column + QStringLiteral(" IS NOT NULL AND ") +
                   column + QStringLiteral(" IS NOT ?"),
               {account}, [&](const Row& row) { ids.insert(row.value(QStringLiteral("id")).toDisplayText()); });
  return ids;
}

// The months (yyyymm) in which a fixed expense has more than one live payment in the ledger: a
// month both devices registered, whichever pull brought the other device's payment and whatever
// that pull folded. One read of the payments only (schema: idx_expenses_fixed_payments).
QSet<int> monthsPaidTwice(Database& db) {
  QHash<QString, int> payments;  // fixed expense and month
  QSet<int> months;
  db.queryEach(QStringLiteral("SELECT fixed_expense_id, date FROM expenses WHERE fixed_expense_id IS NOT NULL AND "
                              "deleted_at IS NULL"),
               {}, [&](const Row& row) {
                 const std::optional<qint64> date = row.value(QStringLiteral("date")).integer();
                 if (!date) return;
                 const int month = calendar::yearMonth(QDateTime::fromMSecsSinceEpoch(*date).date());
                 const QString key = row.value(QStringLiteral("fixed_expense_id")).toDisplayText() + QLatin1Char('/') +
                                     QString::number(month);
                 if (++payments[key] == 2) months.insert(month);
               });
  return months;
}

}  // namespace

FixedExpenseAutoRegistrationService::FixedExpenseAutoRegistrationService(
    std::shared_ptr<FixedExpenseRepository> fixedExpenses, std::shared_ptr<ExpenseRepository> expenses,
    std::shared_ptr<CategoryService> categories, Clock clock, std::shared_ptr<FixedExpenseRegistrationHold> hold,
    std::shared_ptr<DatabaseHelper> ledger)
    : fixedExpenses_(std::move(fixedExpenses)),
      expenses_(std::move(expenses)),
      categories_(std::move(categories)),
      clock_(std::move(clock)),
      hold_(std::move(hold)),
      ledger_(std::move(ledger)) {}

Expense FixedExpenseAutoRegistrationService::expenseFor(const FixedExpense& fixedExpense, int year, int month) const {
  const QDate last = calendar::lastDayOfMonth(year, month);
  const int day = std::clamp(fixedExpense.paymentDay, 1, last.day());
  const QDateTime now = clock_();
  Expense e;
  e.store = fixedExpense.name;
  e.amount = static_cast<double>(fixedExpense.amount);
  e.categoryId =
      knownCategoryId(categories_.get(), fixedExpense.categoryId).value_or(QString::fromLatin1(Category::kOtherId));
  e.date = calendar::startOfDay(QDate(last.year(), last.month(), day)).toMSecsSinceEpoch();
  e.isFixedExpense = true;
  e.fixedExpenseId = fixedExpense.id;
  e.isExcludedFromBudget = fixedExpense.isExcludedFromBudget;
  e.createdAt = now;
  e.updatedAt = now;
  return e;
}

Result<qint64> FixedExpenseAutoRegistrationService::registerExpenseFromFixed(const FixedExpense& fixedExpense, int year,
                                                                             int month) {
  return expenses_->save(expenseFor(fixedExpense, year, month));
}

Result<int> FixedExpenseAutoRegistrationService::registerMonthlyFixedExpenses() {
  const QDate today = clock_().date();
  const int key = calendar::yearMonth(today);
  // A month this run is the first to see waits as well: the copy here was brought before it began.
  if (hold_ && hold_->isHeldFor(key)) {
    registrationLog(QStringLiteral("고정지출 자동 등록 대기: 세션의 첫 동기화 후 등록합니다"));
    return Result<int>::success(0);
  }
  try {
    const Result<std::vector<FixedExpense>> active = fixedExpenses_->getActiveOnly();
    if (active.isFailure()) {
      registrationWarning(QStringLiteral("고정지출 자동 등록 실패: ") + active.message());
      return Result<int>::failure(active.message());
    }

    // The run is one write of the account it begins in: each fixed expense's transaction belongs to
    // it, and only that account's fixed expenses are registered (the ledger holds the rows of each
    // account that synced here).
    const WriteOwner claimed = ledger_ ? ledger_->database().claimWrite() : std::nullopt;
    const QSet<QString> others =
        ledger_ ? otherAccountsFixedExpenses(ledger_->database(), claimed) : QSet<QString>();
    MonthExpenses month(*expenses_, ledger_.get(), today.year(), today.month());
    const auto stamp = [&](const FixedExpense& f) {
      // A failed stamp is mended by the next run, which finds the expense already written.
      const Result<Unit> stamped = fixedExpenses_->update(f.copyWith({.lastRegisteredMonth = std::optional<int>(key)}));
      if (stamped.isFailure()) {
        registrationWarning(QStringLiteral("고정지출 등록 월 기록 실패 (") + f.id + QStringLiteral("): ") +
                            stamped.message());
        return false;
      }
      if (ledger_) keepForNextSession(ledger_->database(), QStringLiteral("fixed_expenses"), SqlValue(f.id));
      return true;
    };
    int count = 0;
    for (const FixedExpense& f : active.data()) {
      if (f.lastRegisteredMonth == key || others.contains(f.id)) continue;
      const Result<bool> linked = month.hasLinked(f.id);
      if (linked.isFailure()) {
        // Unsure whether anything is registered: nothing is written, and the next run tries again.
        const QString text = QStringLiteral("고정지출 자동 등록 실패: ") + linked.message();
        registrationWarning(text);
        return Result<int>::failure(QStringLiteral("Failed to auto-register fixed expenses: ") + linked.message());
      }
      // The expense and its stamp commit together, each kept for the next session when none is
      // active: the backend never holds the stamp without the expense.
      std::optional<Transaction> together;
      if (ledger_) together.emplace(ledger_->database(), Transaction::Span::withinTurn, claimed);
      if (linked.data()) {
        stamp(f);
        if (together) together->commit();
        continue;
      }
      const Result<qint64> saved = registerExpenseFromFixed(f, today.year(), today.month());
      if (saved.isFailure()) {
        registrationWarning(QStringLiteral("고정지출 등록 실패 (") + f.id + QStringLiteral("): ") + saved.message());
        continue;
      }
      if (ledger_) keepForNextSession(ledger_->database(), QStringLiteral("expenses"), SqlValue(saved.data()));
      stamp(f);
      if (together) together->commit();
      ++count;
    }
    registrationLog(QStringLiteral("고정지출 자동 등록 완료: ") + QString::number(count) + QStringLiteral("건"));
    return Result<int>::success(count);
  } catch (...) {
    const QString text = errorText(std::current_exception());
    registrationWarning(QStringLiteral("고정지출 자동 등록 실패: ") + text);
    return Result<int>::failure(QStringLiteral("Failed to auto-register fixed expenses: ") + text);
  }
}

Result<int> FixedExpenseAutoRegistrationService::foldDuplicateRegistrations(const QList<int>& pulledMonths,
                                                                            const QString& account) {
  try {
    const QDate today = clock_().date();
    const QDate previousMonth = calendar::monthStart(today, -1);
    // The previous and the current month, then each other month a pull brought payments of: one
    // read a month of its payments of fixed expenses, the only rows the fold looks at.
    Result<std::vector<Expense>> rows = expenses_->getFixedExpensePaymentsByDateRange(
        calendar::startOfDay(previousMonth),
        calendar::startOfDay(calendar::lastDayOfMonth(today.year(), today.month())));
    QSet<int> read{calendar::yearMonth(previousMonth), calendar::yearMonth(today)};
    // And each month the ledger holds two payments of one fixed expense in: a duplicate that came
    // down with a pull that could not fold it is folded by the next one that can, however long ago
    // its month was by then.
    QList<int> monthsToRead = pulledMonths;
    if (ledger_) {
      const QSet<int> twice = monthsPaidTwice(ledger_->database());
      monthsToRead.append(QList<int>(twice.begin(), twice.end()));
    }
    for (const int key : monthsToRead) {
      const QDate first(key / 100, key % 100, 1);
      if (rows.isFailure() || !first.isValid() || read.contains(key)) continue;
      read.insert(key);
      const Result<std::vector<Expense>> more = expenses_->getFixedExpensePaymentsByDateRange(
          calendar::startOfDay(first), calendar::startOfDay(calendar::lastDayOfMonth(first.year(), first.month())));
      if (more.isFailure()) {
        rows = more;
        break;
      }
      rows.data().insert(rows.data().end(), more.data().begin(), more.data().end());
    }
    const Result<std::vector<FixedExpense>> fixed =
        rows.isFailure() ? Result<std::vector<FixedExpense>>::failure(rows.message()) : fixedExpenses_->getAll();
    if (fixed.isFailure()) {
      registrationWarning(QStringLiteral("고정지출 중복 등록 정리 실패: ") + fixed.message());
      return Result<int>::failure(fixed.message());
    }
    // The fold is one write of its account, each delete marked and kept for it; another account's
    // fixed expenses and their payments stay as they are.
    const WriteOwner owner =
        !account.isEmpty() ? WriteOwner(account) : (ledger_ ? ledger_->database().claimWrite() : std::nullopt);
    const QSet<QString> others = ledger_ ? otherAccountsFixedExpenses(ledger_->database(), owner) : QSet<QString>();
    QHash<QString, FixedExpense> byId;
    for (const FixedExpense& f : fixed.data()) {
      if (!others.contains(f.id)) byId.insert(f.id, f);
    }
    // A fixed expense deleted since keeps the payments registered before, and a month both devices
    // registered is folded by the payment day the ledger holds for it.
    if (ledger_) {
      ledger_->database().queryEach(
          QStringLiteral("SELECT id, payment_day FROM fixed_expenses WHERE deleted_at IS NOT NULL"), {},
          [&](const Row& row) {
            FixedExpense gone;
            gone.id = row.value(QStringLiteral("id")).toDisplayText();
            gone.paymentDay = int(row.value(QStringLiteral("payment_day")).integer().value_or(0));
            if (gone.paymentDay > 0 && !others.contains(gone.id)) byId.insert(gone.id, gone);
          });
    }
    // The registrations of each fixed expense's month.
    QHash<QString, std::vector<const Expense*>> months;
    for (const Expense& e : rows.data()) {
      if (!e.isFixedExpense || e.isInstallment || e.isUnreadable || !e.id || !e.fixedExpenseId || !e.createdAt ||
          !e.updatedAt) {
        continue;
      }
      const auto f = byId.constFind(*e.fixedExpenseId);
      if (f == byId.constEnd()) continue;
      const QDate day = QDateTime::fromMSecsSinceEpoch(e.date).date();
      // Paid on another day (moved by the user, entered by hand) or written in another month (an
      // earlier month's payment moved into this one): not this month's registration.
      if (e.date != expenseFor(*f, day.year(), day.month()).date) continue;
      if (calendar::yearMonth(e.createdAt->toLocalTime().date()) != calendar::yearMonth(day)) continue;
      months[*e.fixedExpenseId + QLatin1Char('/') + QString::number(calendar::yearMonth(day))].push_back(&e);
    }
    const auto untouched = [](const Expense* e) { return e->updatedAt == e->createdAt; };
    const auto earlier = [](const Expense* a, const Expense* b) {
      if (*a->createdAt != *b->createdAt) return *a->createdAt < *b->createdAt;
      return *a->id < *b->id;
    };
    // Each delete is kept to send with it, as a registration is: the session whose pull brought
    // the duplicate may have ended since, and its account's next session sends the delete.
    const auto removeKept = [&](qint64 id) {
      std::optional<Transaction> together;
      if (ledger_) together.emplace(ledger_->database(), Transaction::Span::withinTurn, owner);
      const Result<Unit> removed = expenses_->remove(id);
      if (removed.isSuccess() && together) {
        keepForNextSession(ledger_->database(), QStringLiteral("expenses"), SqlValue(id),
                           account.isEmpty() ? SqlValue() : SqlValue(account));
        together->commit();
      }
      return removed;
    };
    int count = 0;
    for (std::vector<const Expense*>& month : months) {
      if (month.size() < 2) continue;
      // What the user changed stays, every one of it; the untouched rows beside it go. With nothing
      // changed, the first registered stays.
      const bool changed = !std::all_of(month.begin(), month.end(), untouched);
      if (!changed) std::sort(month.begin(), month.end(), earlier);
      for (auto it = changed ? month.begin() : month.begin() + 1; it != month.end(); ++it) {
        if (!untouched(*it)) continue;
        const Result<Unit> removed = removeKept(*(*it)->id);
        if (removed.isFailure()) {
          registrationWarning(QStringLiteral("고정지출 중복 등록 삭제 실패 (") + QString::number(*(*it)->id) +
                              QStringLiteral("): ") + removed.message());
          continue;
        }
        ++count;
      }
    }
    if (count > 0) {
      registrationLog(QStringLiteral("고정지출 중복 등록 정리: ") + QString::number(count) + QStringLiteral("건"));
    }
    return Result<int>::success(count);
  } catch (...) {
    const QString text = errorText(std::current_exception());
    registrationWarning(QStringLiteral("고정지출 중복 등록 정리 실패: ") + text);
    return Result<int>::failure(QStringLiteral("Failed to fold fixed expense registrations: ") + text);
  }
}

const Provider<std::shared_ptr<FixedExpenseAutoRegistrationService>> fixedExpenseAutoRegistrationServiceProvider{
    "fixedExpenseAutoRegistrationServiceProvider", [](Ref& ref) {
      return std::make_shared<FixedExpenseAutoRegistrationService>(
          ref.watch(fixedExpenseRepositoryProvider), ref.watch(expenseRepositoryProvider),
          ref.watch(categoryServiceProvider), ref.read(clockProvider), ref.read(fixedExpenseRegistrationHoldProvider),
          ref.read(databaseHelperProvider));
    }};

}  // namespace brumelo
