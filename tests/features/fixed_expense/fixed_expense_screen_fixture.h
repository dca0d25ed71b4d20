#pragma once
// The fixed-expense screens over a test ledger, in English, with the delete confirmation and the
// entry screen's answer given by the test, and a navigation that records the moves.
#include <QCoroTask>
#include <deque>

#include "core/currency/currency_providers.h"
#include "features/fixed_expense/presentation/desktop_fixed_expense_entry_screen.h"
#include "features/fixed_expense/presentation/desktop_fixed_expense_settings_screen.h"
#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_view_model.h"
#include "features/fixed_expense/presentation/fixed_expense_navigation.h"
#include "features/fixed_expense/presentation/fixed_expense_refresh.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_view_model.h"
#include "fixed_expense_test_ledger.h"
#include "l10n/app_localizations.h"
#include "services/expense_data_version.h"
#include "theme/app_theme.h"
#include "support/scoped_app_language.h"

namespace brumelo::test {

class FixedExpenseScreenTest : public FixedExpenseLedgerTest {
 protected:
  // In English and under the light theme, whose style sheet draws the rows (a paused one struck
  // through), as the application always has one.
  FixedExpenseScreenTest() {
    AppLocalizations::setActive(QLocale(QStringLiteral("en")));
    AppTheme::apply(AppTheme::lightTheme());
  }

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

  // Pops and closes are counted, pushes answer `entryAnswer`; a change is told as the application does.
  FixedExpenseNavigation navigation() {
    return {
        .pop = [this] { ++closed; },
        .push = [this](const QString& location) -> QCoro::Task<QVariant> {
          opened << location;
          co_return entryAnswer;
        },
        .close = [this](bool result) { results.push_back(result); },
        .fixedExpensesChanged = [this] { refreshAfterFixedExpenseChange(container()); },
    };
  }

  std::unique_ptr<DesktopFixedExpenseSettingsScreen> settingsScreen() {
    return std::make_unique<DesktopFixedExpenseSettingsScreen>(makeFixedExpenseSettingsViewModel(container()),
                                                               container().read(currencyFormatterProvider),
                                                               navigation(), confirmation());
  }
  std::unique_ptr<DesktopFixedExpenseEntryScreen> entryScreen(std::optional<QString> id) {
    return std::make_unique<DesktopFixedExpenseEntryScreen>(makeFixedExpenseEntryViewModel(container()), std::move(id),
                                                            navigation(), confirmation());
  }

  int dataVersion() { return container().read(expenseDataVersionProvider); }

  std::deque<std::optional<bool>> answers;
  QStringList askedAbout;
  int closed = 0;
  QStringList opened;
  QVariant entryAnswer;
  std::vector<bool> results;

 private:
  ScopedAppLanguage language_;
};

}  // namespace brumelo::test
