/*
 * Turns one purchase into dated monthly expense rows, saves them through the repository, and reads
 * a month's rows back with their sum. Creation runs from the group id and the split amounts to one
 * row per amount, then to a single saveAll call. An exception during a save or a month query is
 * caught and becomes a failure with a Korean prefix, while a failure the repository returns is
 * passed on without that prefix. The injected clock supplies the time in the group id and decides
 * which month is the current one.
 */
#include "features/expense/domain/installment_service.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "core/calendar.h"
#include "core/error.h"
#include "core/saturating_add.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/installment_calculator.h"

namespace brumelo {
namespace {

// Installment `k` months after the first: the first date's day, or the month's last day when the
// month is shorter, so a series started on the 31st returns to the 31st after February.
QDateTime paymentDate(const QDateTime& first, int k) {
  const QDateTime local = first.toLocalTime();
  // The month number can exceed 12 (November plus 3 is 14), so this relies on lastDayOfMonth
  // carrying the excess into the next year.
  const QDate last = calendar::lastDayOfMonth(local.date().year(), local.date().month() + k);
  const QTime time = local.time();
  return calendar::localDateTime(last.year(), last.month(), std::min(last.day(), local.date().day()), time.hour(),
                                 time.minute(), time.second());
}

}  // namespace

const Provider<std::shared_ptr<InstallmentService>> installmentServiceProvider{
    "installmentServiceProvider", [](Ref& ref) {
      return std::make_shared<InstallmentService>(ref.watch(expenseRepositoryProvider), ref.read(clockProvider));
    }};

InstallmentService::InstallmentService(std::shared_ptr<ExpenseRepository> expenses, Clock clock)
    : expenses_(std::move(expenses)), clock_(std::move(clock)) {}

QString InstallmentService::generateInstallmentGroupId() const {
  // The random part makes a clash unlikely between series created in the same millisecond.
  return QStringLiteral("inst_") + QString::number(clock_().toMSecsSinceEpoch()) + u'_' +
         QString::number(QRandomGenerator::global()->bounded(10000));
}

std::vector<Expense> InstallmentService::createInstallmentSeries(const SeriesArgs& args) const {
  // Taken once, before the loop: an id generated per row would leave the rows of one purchase in
  // different groups.
  const QString groupId = generateInstallmentGroupId();
  const std::vector<qint64> amounts = InstallmentCalculator::getInstallmentAmounts(args.totalAmount, args.months);
  std::vector<Expense> series;
  series.reserve(amounts.size());
  // One row per amount: 10000 over 3 months gives rows of 3333, 3333 and 3334.
  for (size_t i = 0; i < amounts.size(); ++i) {
    Expense e;
    e.store = args.store;
    e.amount = static_cast<double>(amounts[i]);
    e.categoryId = args.categoryId;
    e.date = paymentDate(args.firstDate, static_cast<int>(i)).toMSecsSinceEpoch();
    e.memo = args.memo;
    e.isInstallment = true;
    e.installmentMonths = args.months;
    // Numbers start at 1 while paymentDate takes the offset from 0, so installment 1 falls on the
    // first date itself.
    e.installmentCurrent = static_cast<int>(i) + 1;
    e.installmentGroupId = groupId;
    e.isExcludedFromBudget = args.isExcludedFromBudget;
    e.inputSource = args.inputSource;
    e.aiSuggestedCategoryId = args.aiSuggestedCategoryId;
    series.push_back(std::move(e));
  }
  return series;
}

Result<qint64> InstallmentService::createAndSaveInstallmentExpenses(const SeriesArgs& args) {
  try {
    const Result<std::vector<qint64>> saved = expenses_->saveAll(createInstallmentSeries(args));
    if (saved.isFailure()) return saved.failureValue();
    // Calling front() on an empty list would be undefined. The throw lands in the handler below
    // and comes back as a failure.
    if (saved.data().empty()) throw AppException(QStringLiteral("No installment was saved"));
    return Result<qint64>::success(saved.data().front());
  } catch (...) {
    return Result<qint64>::failure(QStringLiteral("할부 지출 저장 실패: ") + errorText(std::current_exception()));
  }
}

Result<MonthlyInstallmentSummary> InstallmentService::getMonthInstallments(int year, int month) {
  using R = Result<MonthlyInstallmentSummary>;
  try {
    const Result<std::vector<Expense>> rows = expenses_->getInstallmentsForMonth(year, month);
    if (rows.isFailure()) return R::failure(rows.message());
    qint64 total = 0;
    // Each amount is cut before it is added: 10.6 and 10.6 give 20 here, where
    // installmentSeriesLeftOf would give 21.
    for (const Expense& e : rows.data()) total = saturatingAdd(total, truncatedAmount(e.amount));
    return R::success({year, month, rows.data(), total});
  } catch (...) {
    return R::failure(QStringLiteral("월별 할부금 조회 실패: ") + errorText(std::current_exception()));
  }
}

Result<MonthlyInstallmentSummary> InstallmentService::getCurrentMonthInstallments() {
  // The local date decides, so the month changes at local midnight and not at UTC midnight.
  const QDate today = clock_().toLocalTime().date();
  return getMonthInstallments(today.year(), today.month());
}

}  // namespace brumelo
