#pragma once
// Installment series: a purchase paid over several months, stored as one expense row a month
// that all share one group id, so every month's totals count exactly that month's share.
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "features/expense/domain/monthly_installment_summary.h"
#include "models/expense.h"

namespace brumelo {

class ExpenseRepository;

class InstallmentService {
 public:
  struct SeriesArgs {
    QString categoryId{};
    QDateTime firstDate{};  // the first payment; the later ones fall on the same day of later months
    std::optional<QString> memo{};
    QString store{};
    qint64 totalAmount = 0;
    int months = 0;
    // Carried onto every row, so the whole purchase counts (or not) the same way each month.
    bool isExcludedFromBudget = false;
    std::optional<ExpenseInputSource> inputSource{};
    std::optional<QString> aiSuggestedCategoryId{};
  };

  InstallmentService(std::shared_ptr<ExpenseRepository> expenses, Clock clock);

  // The unsaved rows of a new series, installment 1 first. Each payment keeps the first date's
  // day of month, clamped to the last day of shorter months, and its time to the second.
  std::vector<Expense> createInstallmentSeries(const SeriesArgs& args) const;
  // Saves a new series whole or not at all; Success holds the id of installment 1.
  Result<qint64> createAndSaveInstallmentExpenses(const SeriesArgs& args);
  // "inst_<creation ms>_<0..9999>": only ever compared, never parsed.
  QString generateInstallmentGroupId() const;

  // The month's installment rows, date ascending, with the sum of their amounts' integer parts.
  Result<MonthlyInstallmentSummary> getMonthInstallments(int year, int month);
  Result<MonthlyInstallmentSummary> getCurrentMonthInstallments();

 private:
  std::shared_ptr<ExpenseRepository> expenses_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<InstallmentService>> installmentServiceProvider;

}  // namespace brumelo
