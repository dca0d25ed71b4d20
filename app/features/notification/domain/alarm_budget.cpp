/*
 * Works out how much may still be spent today. calculateRemainingBudget gathers the figures from
 * the ledger through spentIn and fixedTotalFor, then hands them to
 * calculateRemainingBudgetFromValues, which is plain arithmetic and touches no database. Sums and
 * differences of amounts go through saturating helpers, so extreme values do not wrap around.
 */
#include "features/notification/domain/alarm_budget.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "core/calendar.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "core/saturating_add.h"

namespace brumelo {
namespace {

// The end is exclusive, so an expense at midnight falls in one day only. Fixed expenses are left
// out because fixedTotalFor brings them in separately; counted here too, they would be taken from
// the budget twice.
const QString kSpentBetween = QStringLiteral(
    "SELECT COALESCE(SUM(amount), 0) as total FROM expenses WHERE date >= ? AND date < ? AND "
    "is_fixed_expense = 0 AND is_excluded_from_budget = 0 AND deleted_at IS NULL");

qint64 spentIn(Database& db, const calendar::Span& span) {
  const auto row = db.queryFirst(kSpentBetween, {span.start.toMSecsSinceEpoch(), span.end.toMSecsSinceEpoch()});
  const SqlValue total = row ? row->value(QStringLiteral("total")) : SqlValue(0);
  // A whole sum is used as it is; only a real one is rounded.
  if (const auto whole = total.integer()) return *whole;
  return roundedAmount(total.real().value_or(0.0));
}

// Whether the stored list of skipped months names `monthKey`. Only a JSON list of whole numbers
// skips anything: NULL, empty text or anything else leaves the row counted.
bool skipsMonth(const SqlValue& stored, int monthKey) {
  const auto text = stored.text();
  if (!text || text->isEmpty()) return false;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return false;
  // The loop goes on after a match, because a later element that is not a whole number voids the
  // list: [5, "x"] does not skip month 5.
  bool found = false;
  for (const QJsonValue& element : document.array()) {
    if (!element.isDouble() || element.toDouble() != std::floor(element.toDouble())) return false;
    found = found || element.toDouble() == monthKey;
  }
  return found;
}

qint64 fixedTotalFor(Database& db, int monthKey) {
  qint64 total = 0;
  db.queryEach(QStringLiteral("SELECT amount, skipped_months FROM fixed_expenses WHERE is_active = 1 AND "
                              "is_excluded_from_budget = 0 AND deleted_at IS NULL"),
               {}, [&](const Row& row) {
                 if (skipsMonth(row.value(QStringLiteral("skipped_months")), monthKey)) return;
                 const SqlValue amount = row.value(QStringLiteral("amount"));
                 total = saturatingAdd(total, amount.integer().value_or(roundedAmount(amount.real().value_or(0.0))));
               });
  return total;
}

}  // namespace

// With a budget of 300000, fixed expenses of 100000, and 65000 spent this month of which 5000
// today, on the 21st of a 30-day month: 10 days are left, 200000 - 60000 = 140000 is available,
// the allowance is 14000 and the answer 9000.
qint64 calculateRemainingBudgetFromValues(qint64 monthlyBudget, qint64 monthSpent, const QDateTime& now,
                                          qint64 todaySpent, qint64 fixedTotal) {
  const QDate today = now.date();
  // The 1 counts today itself: on the last day of a month the result is 1, and all that is
  // available belongs to today.
  const qint64 daysLeft = today.daysInMonth() - today.day() + 1;
  const qint64 nothingLeft = saturatingSubtract(0, todaySpent);
  if (daysLeft <= 0) return nothingLeft;
  const qint64 available =
      saturatingSubtract(saturatingSubtract(monthlyBudget, fixedTotal), saturatingSubtract(monthSpent, todaySpent));
  const qint64 allowance = roundedAmount(static_cast<double>(available) / static_cast<double>(daysLeft));
  // Overspending on earlier days is not charged to today: with -50000 available and 3000 spent
  // today the answer is -3000.
  return allowance > 0 ? saturatingSubtract(allowance, todaySpent) : nothingLeft;
}

std::optional<qint64> calculateRemainingBudget(DatabaseHelper& helper, const QDateTime& now) {
  try {
    Database& db = helper.database();
    const auto budget = db.queryFirst(QStringLiteral("SELECT monthly_budget FROM budgets ORDER BY id DESC LIMIT 1"));
    if (!budget) return std::nullopt;
    const SqlValue stored = budget->value(QStringLiteral("monthly_budget"));
    // A NULL budget counts as no budget and ends quietly, while a value that is not a number
    // throws and is logged below.
    if (stored.isNull()) return std::nullopt;
    if (!stored.isNumber()) throw AppException(QStringLiteral("budgets.monthly_budget must be a number"));
    const qint64 monthly = stored.integer().value_or(roundedAmount(stored.real().value_or(0.0)));
    const QDate today = now.date();
    const qint64 todaySpent = spentIn(db, calendar::daySpan(today));
    // This sum includes today's spending, which is why the calculation takes todaySpent off it
    // again.
    const qint64 monthSpent = spentIn(db, calendar::monthSpan(today.year(), today.month()));
    const qint64 fixed = fixedTotalFor(db, calendar::yearMonth(today));
    const qint64 remaining = calculateRemainingBudgetFromValues(monthly, monthSpent, now, todaySpent, fixed);
    logLine(lcAlarm(), QStringLiteral("[AlarmCallback] Budget calc: monthly=%1, fixed=%2, todaySpent=%3, "
                                      "monthlySpent=%4, remaining=%5")
                           .arg(monthly)
                           .arg(fixed)
                           .arg(todaySpent)
                           .arg(monthSpent)
                           .arg(remaining));
    return remaining;
  } catch (...) {
    logWarning(lcAlarm(),
               QStringLiteral("[AlarmCallback] Budget calculation error: ") + errorText(std::current_exception()));
    return std::nullopt;
  }
}

}  // namespace brumelo
