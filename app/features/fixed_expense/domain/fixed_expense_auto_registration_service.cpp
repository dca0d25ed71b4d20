#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/known_category.h"
#include "models/category.h"
#include "services/category_service.h"

namespace brumelo {
namespace {

void registrationLog(const QString& line) { logLine(lcFixedExpense(), line); }
void registrationWarning(const QString& line) { qCWarning(lcFixedExpense, "%s", qUtf8Printable(line)); }

// The live expenses of one month, read once per run and only when some fixed expense is due.
class MonthExpenses {
 public:
  MonthExpenses(ExpenseRepository& expenses, int year, int month) : expenses_(expenses), year_(year), month_(month) {}

  // Success with whether an expense linked to `fixedExpenseId` is dated in the month.
  Result<bool> hasLinked(const QString& fixedExpenseId) {
    if (!loaded_) {
      loaded_ = expenses_.getByDateRange(calendar::startOfDay(QDate(year_, month_, 1)),
                                         calendar::startOfDay(calendar::lastDayOfMonth(year_, month_)));
    }
    return loaded_->map([&](const std::vector<Expense>& rows) {
      return std::any_of(rows.begin(), rows.end(),
                         [&](const Expense& e) { return e.fixedExpenseId == fixedExpenseId; });
    });
  }

 private:
  ExpenseRepository& expenses_;
  int year_;
  int month_;
  std::optional<Result<std::vector<Expense>>> loaded_;
};

}  // namespace

FixedExpenseAutoRegistrationService::FixedExpenseAutoRegistrationService(
    std::shared_ptr<FixedExpenseRepository> fixedExpenses, std::shared_ptr<ExpenseRepository> expenses,
    std::shared_ptr<CategoryService> categories, Clock clock)
    : fixedExpenses_(std::move(fixedExpenses)),
      expenses_(std::move(expenses)),
      categories_(std::move(categories)),
      clock_(std::move(clock)) {}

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
  try {
    const QDate today = clock_().date();
    const int key = calendar::yearMonth(today);
    const Result<std::vector<FixedExpense>> active = fixedExpenses_->getActiveOnly();
    if (active.isFailure()) {
      registrationWarning(QStringLiteral("고정지출 자동 등록 실패: ") + active.message());
      return Result<int>::failure(active.message());
    }

    MonthExpenses month(*expenses_, today.year(), today.month());
    const auto stamp = [&](const FixedExpense& f) {
      // A failed stamp is mended by the next run, which finds the expense already written.
      const Result<Unit> stamped = fixedExpenses_->update(f.copyWith({.lastRegisteredMonth = std::optional<int>(key)}));
      if (stamped.isFailure()) {
        registrationWarning(QStringLiteral("고정지출 등록 월 기록 실패 (") + f.id + QStringLiteral("): ") +
                            stamped.message());
      }
    };
    int count = 0;
    for (const FixedExpense& f : active.data()) {
      if (f.lastRegisteredMonth == key) continue;
      const Result<bool> linked = month.hasLinked(f.id);
      if (linked.isFailure()) {
        // Unsure whether anything is registered: nothing is written, and the next run tries again.
        const QString text = QStringLiteral("고정지출 자동 등록 실패: ") + linked.message();
        registrationWarning(text);
        return Result<int>::failure(QStringLiteral("Failed to auto-register fixed expenses: ") + linked.message());
      }
      if (linked.data()) {
        stamp(f);
        continue;
      }
      const Result<qint64> saved = registerExpenseFromFixed(f, today.year(), today.month());
      if (saved.isFailure()) {
        registrationWarning(QStringLiteral("고정지출 등록 실패 (") + f.id + QStringLiteral("): ") + saved.message());
        continue;
      }
      stamp(f);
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

const Provider<std::shared_ptr<FixedExpenseAutoRegistrationService>> fixedExpenseAutoRegistrationServiceProvider{
    "fixedExpenseAutoRegistrationServiceProvider", [](Ref& ref) {
      return std::make_shared<FixedExpenseAutoRegistrationService>(
          ref.watch(fixedExpenseRepositoryProvider), ref.watch(expenseRepositoryProvider),
          ref.watch(categoryServiceProvider), ref.read(clockProvider));
    }};

}  // namespace brumelo
