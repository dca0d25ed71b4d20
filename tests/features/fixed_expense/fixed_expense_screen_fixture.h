#pragma once
// The fixed-expense screens over a test ledger, in English, with the delete confirmation and the
// entry screen's answer given by the test.
#include <QCoroTask>
#include <deque>

#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"
#include "fixed_expense_test_ledger.h"
#include "l10n/app_localizations.h"
#include "services/expense_data_version.h"
#include "support/scoped_app_language.h"

namespace brumelo::test {

class FixedExpenseScreenTest : public FixedExpenseLedgerTest {
 protected:
  FixedExpenseScreenTest() { AppLocalizations::setActive(QLocale(QStringLiteral("en"))); }

  // Answers the confirmations in turn (yes when none is left) and records the names asked about.
  FixedExpenseDeleteConfirmation confirmation() {
    return [this](QWidget*, QString name) -> QCoro::Task<std::optional<bool>> {
      askedAbout << name;
      std::optional<bool> answer = true;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      co_return answer;
    };
  }

  int dataVersion() { return container().read(expenseDataVersionProvider); }

  std::deque<std::optional<bool>> answers;
  QStringList askedAbout;

 private:
  ScopedAppLanguage language_;
};

}  // namespace brumelo::test
