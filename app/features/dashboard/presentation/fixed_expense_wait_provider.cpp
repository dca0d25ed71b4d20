#include "features/dashboard/presentation/fixed_expense_wait_provider.h"

#include <variant>

#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"
#include "l10n/texts.h"
#include "services/expense_data_version.h"

namespace brumelo {

const Provider<bool> fixedExpensesWaitProvider{"fixedExpensesWaitProvider", [](Ref& ref) {
  if (!ref.watch(fixedExpenseRegistrationHeldProvider)) return false;
  if (!std::holds_alternative<desktop_session::Active>(ref.watch(desktopSessionViewModelProvider))) return false;
  // A change of the fixed expenses moves the data version too.
  ref.watch(expenseDataVersionProvider);
  const int month = calendar::yearMonth(ref.watch(currentDayProvider));
  // Unsure what is due (the read failed): the month may well wait.
  return fixedExpensesAwaitMonth(ref.read(databaseHelperProvider)->database(), month);
}};

QString fixedExpensesWaitSentence(const QWidget* context) {
  return tr3(context, QStringLiteral("이번 달 고정지출은 동기화가 끝나면 등록됩니다"),
             QStringLiteral("今月の固定支出は同期が終わると登録されます"),
             QStringLiteral("This month's fixed expenses are added once a sync finishes"));
}

}  // namespace brumelo
