#include "features/bulk_entry/domain/bulk_expense_save.h"

#include "core/calendar.h"
#include "core/error.h"
#include "core/log_categories.h"
#include "data/chunked_work.h"
#include "features/expense/data/expense_repository.h"

namespace brumelo {

namespace {

constexpr int kProgressStep = 10;

}  // namespace

QString BulkSaveOutcome::message() const {
  QString text = QStringLiteral("%1건 저장 완료").arg(saved);
  if (failed > 0) text += QStringLiteral(", %1건 실패").arg(failed);
  return text;
}

QString bulkDefaultCategoryId(const std::vector<Category>& categories) {
  for (const Category& category : categories) {
    if (category.id == QLatin1String(Category::kOtherId)) return category.id;
  }
  return categories.empty() ? QString() : categories.front().id;
}

std::optional<Expense> bulkRowExpense(const BulkExpenseRow& row, const QString& defaultCategoryId, int currentYear) {
  const std::optional<QDate> date = parseBulkDate(row.date, currentYear);
  if (!date) return std::nullopt;
  Expense expense;
  expense.amount = bulkAmount(row.amount).value_or(0);
  expense.categoryId = row.categoryId.value_or(defaultCategoryId);
  expense.store = !row.store.isEmpty() ? row.store : !row.category.isEmpty() ? row.category : QStringLiteral("기타");
  expense.date = QDateTime(*date, QTime(0, 0)).toMSecsSinceEpoch();
  if (!row.memo.isEmpty()) expense.memo = row.memo;
  return expense;
}

QCoro::Task<BulkSaveOutcome> saveBulkRows(BulkSaveJob job) {
  BulkSaveOutcome outcome;
  const QString defaultCategory = bulkDefaultCategoryId(job.categories);
  ChunkClock clock(ChunkPacing{});
  for (const std::shared_ptr<BulkExpenseRow>& row : job.rows) {
    try {
      // A row edited since the save started is checked again: an invalid one is not stored.
      const std::optional<Expense> expense =
          row->isValid() ? bulkRowExpense(*row, defaultCategory, job.clock().date().year()) : std::nullopt;
      if (!expense) {
        ++outcome.failed;
      } else if (const Result<qint64> saved = job.repository->save(*expense); saved.isSuccess()) {
        ++outcome.saved;
        outcome.savedRows.push_back(row);
        if (outcome.saved % kProgressStep == 0 && job.shown() && job.progress) job.progress(outcome.saved);
      } else {
        qCWarning(lcExpenseEntry) << "Bulk entry: a row was not saved:" << saved.message();
        ++outcome.failed;
      }
    } catch (...) {
      qCWarning(lcExpenseEntry) << "Bulk entry: a row failed:" << errorText(std::current_exception());
      ++outcome.failed;
    }
    if (clock.add(1)) co_await clock.nextChunk();
  }
  if ((outcome.saved > 0 || job.shown()) && job.onDataChanged) job.onDataChanged();
  co_return outcome;
}

}  // namespace brumelo
