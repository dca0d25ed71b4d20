#pragma once
// What the yearly expense chart reads and does, so that it knows neither the screen it sits on nor
// the container: a year's spending, the span of the ledger's expenses, today, the amount format,
// where a link goes, and a call when the data or the currency changed.
#include <QDate>
#include <QString>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

#include "core/currency/currency_formatter.h"
#include "core/result.h"
#include "features/expense/data/expense_data_source.h"
#include "features/statistics/domain/yearly_category_expense_entity.h"

namespace brumelo {

class ProviderContainer;

class YearlyChartSource {
 public:
  virtual ~YearlyChartSource() = default;
  virtual QCoro::Task<Result<YearlyCategoryExpenseEntity>> yearlyExpense(int year) = 0;
  virtual Result<std::optional<ExpenseDateRange>> expenseDateRange() = 0;
  virtual QDate today() const = 0;
  virtual CurrencyFormatter formatter() const = 0;
  virtual void open(const QString& location) = 0;
  // `dataGrew` runs whenever the expense data version grows, `formatChanged` when the currency
  // does, for as long as the source lives.
  virtual void follow(std::function<void()> dataGrew, std::function<void()> formatChanged) = 0;
};

// The source over `container`'s services, clock and currency; links go to `open`.
std::unique_ptr<YearlyChartSource> makeYearlyChartSource(ProviderContainer& container,
                                                         std::function<void(const QString&)> open);

// The selectable years: the current year down to the earliest expense's, newest first; the
// current year alone when the span cannot be read or there are no expenses; none when the
// earliest expense lies after the current year.
std::vector<int> selectableYears(const Result<std::optional<ExpenseDateRange>>& range, int currentYear);

}  // namespace brumelo
