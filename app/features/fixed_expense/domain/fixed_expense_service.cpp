#include "features/fixed_expense/domain/fixed_expense_service.h"

#include <QtNumeric>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/watch_or_empty.h"
#include "core/time_text.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/known_category.h"
#include "services/category_service.h"

namespace brumelo {
namespace {

void fixedServiceLog(const QString& line) {
  logLine(lcFixedExpense(), QStringLiteral("[FixedExpenseService] ") + line);
}

QString textOrNull(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }
QString textOrNull(const std::optional<int>& value) { return value ? QString::number(*value) : QStringLiteral("null"); }
QString trueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The checks that adding and changing share; an empty text when the record may be stored.
QString refusalOf(const QString& name, qint64 amount) {
  if (name.trimmed().isEmpty()) {
    fixedServiceLog(QStringLiteral("실패: 이름이 비어있음"));
    return QStringLiteral("Please enter a fixed expense name");
  }
  if (amount < 1) {
    fixedServiceLog(QStringLiteral("실패: 금액이 0 이하"));
    return QStringLiteral("Amount must be greater than 0");
  }
  return {};
}

}  // namespace

FixedExpenseService::FixedExpenseService(std::shared_ptr<FixedExpenseRepository> repository,
                                         std::shared_ptr<ExpenseRepository> expenses,
                                         std::shared_ptr<CategoryService> categories, Clock clock)
    : repository_(std::move(repository)),
      expenses_(std::move(expenses)),
      categories_(std::move(categories)),
      clock_(std::move(clock)) {}

std::optional<QString> FixedExpenseService::knownCategory(const std::optional<QString>& categoryId) const {
  std::optional<QString> known = knownCategoryId(categories_.get(), categoryId);
  if (known != categoryId)
    fixedServiceLog(QStringLiteral("없는 카테고리, 카테고리 없음으로 처리: ") + textOrNull(categoryId));
  return known;
}

Result<FixedExpense> FixedExpenseService::addFixedExpense(const AddArgs& args) {
  fixedServiceLog(QStringLiteral("addFixedExpense 시작: name=") + args.name + QStringLiteral(", amount=") +
                  QString::number(args.amount) + QStringLiteral(", paymentDay=") + QString::number(args.paymentDay) +
                  QStringLiteral(", categoryId=") + textOrNull(args.categoryId) +
                  QStringLiteral(", isExcludedFromBudget=") + trueFalse(args.isExcludedFromBudget) +
                  QStringLiteral(", lastRegisteredMonth=") + textOrNull(args.lastRegisteredMonth));
  if (const QString refusal = refusalOf(args.name, args.amount); !refusal.isEmpty()) {
    return Result<FixedExpense>::failure(refusal);
  }
  if (args.paymentDay < 1 || args.paymentDay > 31) {
    fixedServiceLog(QStringLiteral("실패: 결제일 범위 초과"));
    return Result<FixedExpense>::failure(QStringLiteral("Payment day must be between 1 and 31"));
  }
  const FixedExpense created = FixedExpense::create({.name = args.name.trimmed(),
                                                     .amount = args.amount,
                                                     .paymentDay = args.paymentDay,
                                                     .categoryId = knownCategory(args.categoryId),
                                                     .isExcludedFromBudget = args.isExcludedFromBudget,
                                                     .lastRegisteredMonth = args.lastRegisteredMonth},
                                                    clock_().toMSecsSinceEpoch());
  fixedServiceLog(QStringLiteral("생성된 id: ") + created.id);
  const Result<Unit> saved = repository_->save(created);
  fixedServiceLog(QStringLiteral("저장 결과: ") +
                  (saved.isSuccess() ? QStringLiteral("성공") : QStringLiteral("실패")));
  if (saved.isFailure()) {
    fixedServiceLog(QStringLiteral("저장 실패: ") + saved.message());
    return saved.failureValue();
  }
  return Result<FixedExpense>::success(created);
}

Result<FixedExpense> FixedExpenseService::updateFixedExpense(const FixedExpense& fixedExpense) {
  if (const QString refusal = refusalOf(fixedExpense.name, fixedExpense.amount); !refusal.isEmpty()) {
    return Result<FixedExpense>::failure(refusal);
  }
  const std::optional<QString> category = knownCategory(fixedExpense.categoryId);
  const FixedExpense stored =
      category == fixedExpense.categoryId ? fixedExpense : fixedExpense.copyWith({.categoryId = category});
  const Result<Unit> updated = repository_->update(stored);
  if (updated.isFailure()) return updated.failureValue();
  return Result<FixedExpense>::success(stored);
}

Result<std::optional<FixedExpense>> FixedExpenseService::getFixedExpense(const QString& id) {
  return repository_->getById(id);
}

Result<std::vector<FixedExpense>> FixedExpenseService::getActiveFixedExpenses() { return repository_->getActiveOnly(); }

Result<std::vector<FixedExpense>> FixedExpenseService::getAllFixedExpenses() { return repository_->getAll(); }

Result<qint64> FixedExpenseService::getTotalActiveAmount() { return repository_->getTotalActiveAmount(); }

Result<qint64> FixedExpenseService::getTotalAllActiveAmount() { return repository_->getTotalAllActiveAmount(); }

template <class Change>
Result<FixedExpense> FixedExpenseService::changeStored(const QString& id, Change&& change) {
  const Result<std::optional<FixedExpense>> read = repository_->getById(id);
  if (read.isFailure()) return read.failureValue();
  if (!read.data()) return Result<FixedExpense>::failure(QStringLiteral("Fixed expense not found"));
  const FixedExpense changed = change(*read.data());
  const Result<Unit> updated = repository_->update(changed);
  if (updated.isFailure()) return updated.failureValue();
  return Result<FixedExpense>::success(changed);
}

Result<FixedExpense> FixedExpenseService::toggleActive(const QString& id) {
  return changeStored(id, [](const FixedExpense& f) { return f.copyWith({.isActive = !f.isActive}); });
}

Result<FixedExpense> FixedExpenseService::skipMonth(const QString& id, int year, int month) {
  return changeStored(id, [&](const FixedExpense& f) { return f.addSkippedMonth(year, month); });
}

Result<int> FixedExpenseService::updateBudgetExclusion(const QString& fixedExpenseId, bool excluded) {
  const Result<std::optional<FixedExpense>> read = repository_->getById(fixedExpenseId);
  if (read.isFailure() || !read.data()) return Result<int>::failure(QStringLiteral("Fixed expense not found"));
  const Result<Unit> updated = repository_->update(read.data()->copyWith({.isExcludedFromBudget = excluded}));
  if (updated.isFailure()) return Result<int>::failure(updated.message());
  int count = 0;
  if (expenses_) {
    const Result<int> linked = expenses_->updateBudgetExclusionByFixedExpenseId(fixedExpenseId, excluded);
    if (linked.isSuccess()) count = linked.data();
  }
  return Result<int>::success(count);
}

Result<Unit> FixedExpenseService::deleteFixedExpense(const QString& id) {
  fixedServiceLog(QStringLiteral("deleteFixedExpense 시작: id=") + id);
  if (!expenses_) {
    fixedServiceLog(QStringLiteral("ExpenseRepository 없음, 연관 지출 처리 스킵"));
  } else {
    const QDate today = clock_().date();
    const QDateTime cut = calendar::localDateTime(today.year(), today.month(), today.day() + 1);
    const qint64 cutMillis = cut.toMSecsSinceEpoch();
    fixedServiceLog(QStringLiteral("기준 timestamp: ") + QString::number(cutMillis) + QStringLiteral(" (") +
                    formatTimeText(cut) + QStringLiteral(")"));
    const Result<int> unmarked = expenses_->unmarkFixedExpenseUntilDate(id, cutMillis);
    if (unmarked.isSuccess()) {
      fixedServiceLog(QStringLiteral("일반 생활비로 전환: ") + QString::number(unmarked.data()) + QStringLiteral("건"));
    } else {
      fixedServiceLog(QStringLiteral("전환 실패: ") + unmarked.message());
    }
    const Result<int> removed = expenses_->deleteByFixedExpenseIdAfterDate(id, cutMillis);
    if (removed.isSuccess()) {
      fixedServiceLog(QStringLiteral("미래 지출 삭제: ") + QString::number(removed.data()) + QStringLiteral("건"));
    } else {
      fixedServiceLog(QStringLiteral("삭제 실패: ") + removed.message());
    }
  }
  const Result<Unit> deleted = repository_->remove(id);
  fixedServiceLog(QStringLiteral("고정지출 삭제 결과: ") +
                  (deleted.isSuccess() ? QStringLiteral("성공") : QStringLiteral("실패")));
  return deleted;
}

Result<qint64> FixedExpenseService::getEffectiveAmountForMonth(int year, int month) {
  const int key = calendar::yearMonth(year, month);
  fixedServiceLog(QStringLiteral("getEffectiveAmountForMonth 시작: ") + QString::number(key));
  // Only what the total and its log lines need of each active fixed expense.
  const Result<std::vector<FixedExpenseBudgetLine>> active = repository_->getActiveBudgetLines();
  if (active.isFailure()) {
    fixedServiceLog(QStringLiteral("getActiveOnly 실패: ") + active.message());
    return active.failureValue();
  }
  fixedServiceLog(QStringLiteral("활성 고정지출 수: ") + QString::number(active.data().size()));
  qint64 total = 0;
  for (const FixedExpenseBudgetLine& f : active.data()) {
    fixedServiceLog(QStringLiteral("- ") + f.name + QStringLiteral(": ") + QString::number(f.amount) +
                    QStringLiteral("원, isActive=") + trueFalse(f.isActive) + QStringLiteral(", id=") + f.id);
    if (f.isExcludedFromBudget) {
      fixedServiceLog(f.name + QStringLiteral(" 예산제외"));
      continue;
    }
    if (f.skippedMonths.contains(key)) {
      fixedServiceLog(f.name + QStringLiteral(" 스킵됨"));
      continue;
    }
    if (qAddOverflow(total, f.amount, &total)) {
      return Result<qint64>::failure(
          QStringLiteral("Failed to calculate fixed expense total"),
          std::make_exception_ptr(
              AppException(QStringLiteral("Fixed expense total does not fit in 64 bits"), FailureCause::other)));
    }
  }
  fixedServiceLog(QStringLiteral("유효 고정지출 총액: ") + QString::number(total));
  return Result<qint64>::success(total);
}

const Provider<std::shared_ptr<FixedExpenseService>> fixedExpenseServiceProvider{
    "fixedExpenseServiceProvider", [](Ref& ref) {
      // Without the expense repository the service still serves the fixed expenses themselves.
      return std::make_shared<FixedExpenseService>(ref.watch(fixedExpenseRepositoryProvider),
                                                   watchOrEmpty(ref, expenseRepositoryProvider),
                                                   ref.watch(categoryServiceProvider), ref.read(clockProvider));
    }};

}  // namespace brumelo
