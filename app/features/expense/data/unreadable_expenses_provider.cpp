/*
 * Counts a month's unreadable expenses through the repository. The key supplies only year and
 * month, from which the range is made, and a failed count ends as a logged warning and 0, so
 * watchers get no error from it.
 */
#include "features/expense/data/unreadable_expenses_provider.h"

#include "core/calendar.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/expense/data/expense_repository_provider.h"
#include "services/expense_data_version.h"

namespace brumelo {

const ProviderFamily<FutureProvider<int>, QDate> unreadableExpenseCountProvider{
    "unreadableExpenseCountProvider", [](Ref& ref, QDate day) -> QCoro::Task<int> {
      // Watched for its effect alone: the value is unused, but a new version makes the count run
      // again.
      ref.watch(expenseDataVersionProvider);
      const calendar::ClosedRange range = calendar::monthThrough(day.year(), day.month());
      const Result<int> count =
          ref.watch(expenseRepositoryProvider)->countUnreadableInDateRange(range.start, range.end);
      if (count.isFailure()) {
        logWarning(lcExpenseDataSource(),
                   QStringLiteral("Unreadable expenses could not be counted: ") + count.message());
        co_return 0;
      }
      co_return count.data();
    }};

}  // namespace brumelo
