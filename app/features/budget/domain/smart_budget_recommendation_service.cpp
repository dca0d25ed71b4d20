/*
 * Turns last month's spending into a suggested budget, passing a row of gates first: the enabled
 * setting, the show-after time, the once-a-day mark, a complete month and spending other than
 * zero. The day is marked only once a suggestion has been worked out, so a call stopped at an
 * earlier gate can be repeated the same day. A forced call goes around these gates, also when a
 * query fails, and always answers with a suggestion. The settings and the day mark live in the
 * preference store.
 */
#include "features/budget/domain/smart_budget_recommendation_service.h"

#include <cmath>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/time_text.h"
#include "core/providers/clock_provider.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/monthly_budget_spending.h"
#include "features/expense/data/expense_repository_provider.h"
#include "core/saturating_add.h"

namespace brumelo {
namespace {

const QString kEnabled = QStringLiteral("budget_recommendation_enabled");
const QString kForceShow = QStringLiteral("force_show_budget_recommendation");
const QString kShowAfter = QStringLiteral("budget_recommendation_show_after");
const QString kLastChecked = QStringLiteral("budget_recommendation_last_checked");
// What a forced suggestion starts from when no budget is set.
constexpr qint64 kForcedBaseWithoutBudget = 2000000;

// A missing key gives no time, which shouldShowRecommendation takes as no restriction.
std::optional<QDateTime> storedTime(const PreferenceStore& preferences, const QString& key) {
  const auto text = preferences.getString(key);
  return text ? parseTimeText(*text) : std::nullopt;
}

// Up to the next multiple of 10,000.
qint64 roundUpToTenThousand(qint64 amount) { return (amount + 9999) / 10000 * 10000; }

}  // namespace

const Provider<std::shared_ptr<SmartBudgetRecommendationService>> smartBudgetRecommendationServiceProvider{
    "smartBudgetRecommendationServiceProvider", [](Ref& ref) {
      return std::make_shared<SmartBudgetRecommendationService>(
          ref.watch(expenseRepositoryProvider), ref.watch(budgetRepositoryProvider),
          ref.watch(sharedPreferencesProvider), ref.read(clockProvider));
    }};

SmartBudgetRecommendationService::SmartBudgetRecommendationService(std::shared_ptr<ExpenseRepository> expenses,
                                                                   std::shared_ptr<BudgetRepository> budgets,
                                                                   std::shared_ptr<PreferenceStore> preferences,
                                                                   Clock clock)
    : expenses_(std::move(expenses)),
      budgets_(std::move(budgets)),
      preferences_(std::move(preferences)),
      clock_(std::move(clock)) {}

// Suggestions are on until the user's setting says otherwise; forcing, below, is off unless set.
bool SmartBudgetRecommendationService::isEnabled() const { return preferences_->getBool(kEnabled).value_or(true); }

void SmartBudgetRecommendationService::setEnabled(bool enabled) { preferences_->setBool(kEnabled, enabled); }

bool SmartBudgetRecommendationService::isForceShowEnabled() const {
  return preferences_->getBool(kForceShow).value_or(false);
}

// The show-after time itself already passes, as only an earlier now is held back. The last check
// is compared by local date, not by elapsed hours: one at 23:50 no longer blocks at 00:10.
bool SmartBudgetRecommendationService::shouldShowRecommendation() const {
  if (!isEnabled()) return false;
  const QDateTime now = clock_();
  const auto showAfter = storedTime(*preferences_, kShowAfter);
  if (showAfter && now < *showAfter) return false;
  const auto lastChecked = storedTime(*preferences_, kLastChecked);
  return !lastChecked || lastChecked->toLocalTime().date() != now.toLocalTime().date();
}

Result<bool> SmartBudgetRecommendationService::isLastMonthComplete() {
  const QDate lastMonth = calendar::monthStart(clock_().toLocalTime().date(), -1);
  return isMonthComplete(lastMonth.year(), lastMonth.month());
}

// Looks only outside the month: for an expense from 2000 up to its last millisecond before, and
// for one from its end until now. An empty month between two such expenses therefore counts as
// complete, and getRecommendation stops it later by its zero spending.
Result<bool> SmartBudgetRecommendationService::isMonthComplete(int year, int month) {
  const calendar::Span span = calendar::monthSpan(year, month);
  const auto before = expenses_->hasAnyInDateRange(calendar::startOfDay(QDate(2000, 1, 1)), span.start.addMSecs(-1));
  if (before.isFailure()) return Result<bool>::failure(before.message());
  const auto after = expenses_->hasAnyInDateRange(span.end, clock_());
  if (after.isFailure()) return Result<bool>::failure(after.message());
  return Result<bool>::success(before.data() && after.data());
}

Result<qint64> SmartBudgetRecommendationService::getMonthlySpent(int year, int month) {
  return monthlyBudgetSpending(*expenses_, year, month);
}

void SmartBudgetRecommendationService::markRecommendationCheckedToday() {
  preferences_->setString(kLastChecked, formatTimeText(clock_()));
}

// A failed read looks the same as no budget, so the caller goes on and offers a suggestion instead
// of failing.
std::optional<qint64> SmartBudgetRecommendationService::currentBudget() {
  const auto current = budgets_->getCurrent();
  if (current.isFailure() || !current.data()) return std::nullopt;
  return current.data()->monthlyBudget;
}

Result<std::optional<BudgetRecommendation>> SmartBudgetRecommendationService::getRecommendation() {
  using R = Result<std::optional<BudgetRecommendation>>;
  const bool forced = isForceShowEnabled();
  if (!forced && !shouldShowRecommendation()) return R::success(std::nullopt);

  const Result<bool> complete = isLastMonthComplete();
  // A forced call ignores this result, whether it is a failure or an incomplete month.
  if (!forced) {
    if (complete.isFailure()) return R::failure(complete.message());
    if (!complete.data()) return R::success(std::nullopt);
  }

  const QDate lastMonth = calendar::monthStart(clock_().toLocalTime().date(), -1);
  const Result<qint64> spentResult = getMonthlySpent(lastMonth.year(), lastMonth.month());
  if (!forced && spentResult.isFailure()) return R::failure(spentResult.message());
  // Only a forced call gets here with a failed query; the 0 sends it to the fallback below.
  const qint64 spent = spentResult.isSuccess() ? spentResult.data() : 0;

  if (spent == 0) {
    if (!forced) return R::success(std::nullopt);
    const std::optional<qint64> budget = currentBudget();
    // The fallback adds 10 % to the budget without rounding up to 10,000: with no budget set,
    // 2,000,000 gives 2,200,000.
    const qint64 base = budget.value_or(kForcedBaseWithoutBudget);
    return R::success(BudgetRecommendation{budget.has_value(), roundedAmount(static_cast<double>(base) * 1.1), 0});
  }

  // Spending of 1,234,000 gives 1,357,400 and then 1,360,000; a result already on a multiple of
  // 10,000 stays as it is.
  const qint64 recommended = roundUpToTenThousand(roundedAmount(static_cast<double>(spent) * 1.1));
  const std::optional<qint64> budget = currentBudget();
  if (!forced) {
    // The limit itself counts as close: for a budget of 1,000,000, a recommended 1,100,000 is
    // dropped and 1,110,000 is suggested. Without a budget nothing is close, so the suggestion
    // stands.
    const bool closeEnough =
        budget && std::abs(static_cast<double>(recommended - *budget)) <= static_cast<double>(*budget) * 0.1;
    // Marked before the closeness test returns, so that a day on which the budget already fits is
    // used up too.
    markRecommendationCheckedToday();
    if (closeEnough) return R::success(std::nullopt);
  }
  return R::success(BudgetRecommendation{budget.has_value(), recommended, spent});
}

}  // namespace brumelo
