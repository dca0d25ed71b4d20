/*
 * Connects the yearly chart to the container's services and works out which years can be chosen.
 * Spending, date span and formatter are looked up at the moment of each call, while the clock is
 * taken once at construction. follow() turns two provider subscriptions into plain callbacks.
 */
#include "features/statistics/presentation/yearly_chart_source.h"

#include "core/currency/currency_providers.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "features/expense/data/expense_repository.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/statistics/domain/yearly_category_expense_service.h"
#include "services/expense_data_version.h"

namespace brumelo {
namespace {

class ContainerYearlySource : public YearlyChartSource {
 public:
  // The container is kept by reference and must outlive the source; `open` may be empty, in which
  // case links do nothing.
  ContainerYearlySource(ProviderContainer& container, std::function<void(const QString&)> open)
      : container_(container), open_(std::move(open)), clock_(container.read(clockProvider)) {}

  QCoro::Task<Result<YearlyCategoryExpenseEntity>> yearlyExpense(int year) override {
    // The service call runs directly and the coroutine never suspends, so the caller waits for the
    // whole year to be read.
    co_return container_.read(yearlyCategoryExpenseServiceProvider)->getYearlyExpense(year);
  }
  Result<std::optional<ExpenseDateRange>> expenseDateRange() override {
    return container_.read(expenseRepositoryProvider)->getExpenseDateRange();
  }
  QDate today() const override { return clock_().date(); }
  CurrencyFormatter formatter() const override { return container_.read(currencyFormatterProvider); }
  void open(const QString& location) override {
    if (open_) open_(location);
  }
  void follow(std::function<void()> dataGrew, std::function<void()> formatChanged) override {
    version_ = container_.listen(expenseDataVersionProvider, [dataGrew](const int* previous, const int& next) {
      // A notice without a previous version is ignored: going from 4 to 5 calls back, while 5 to 4
      // does not.
      if (previous && next > *previous) dataGrew();
    });
    currency_ =
        container_.listen(currencyFormatterProvider,
                          [formatChanged](const CurrencyFormatter*, const CurrencyFormatter&) { formatChanged(); });
  }

 private:
  ProviderContainer& container_;
  std::function<void(const QString&)> open_;
  Clock clock_;
  ProviderSubscription version_;
  ProviderSubscription currency_;
};

}  // namespace

std::unique_ptr<YearlyChartSource> makeYearlyChartSource(ProviderContainer& container,
                                                         std::function<void(const QString&)> open) {
  return std::make_unique<ContainerYearlySource>(container, std::move(open));
}

std::vector<int> selectableYears(const Result<std::optional<ExpenseDateRange>>& range, int currentYear) {
  if (range.isFailure()) {
    logWarning(lcStatistics(), QStringLiteral("Expense date range failed: %1").arg(range.message()));
    return {currentYear};
  }
  // A successful read can still hold no range, so this must come before the loop dereferences it.
  if (!range.data()) return {currentYear};
  std::vector<int> years;
  // With 2025 as the current year and a first expense in 2023 this gives 2025, 2024, 2023; a first
  // expense in 2026 fails the test at once and leaves the list empty.
  for (int year = currentYear; year >= range.data()->minDate.date().year(); --year) years.push_back(year);
  return years;
}

}  // namespace brumelo
