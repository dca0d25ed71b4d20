/*
 * Pins how the dashboard state behaves as a value: equality and qHash, the text of toString, and
 * the dispatch of when. Both tests start from one loaded state with its optional parts unset and
 * fill in more where they need it. Equality has to notice a change in a single field, and the
 * guide and the recommendation count as equal by pointer and not by content.
 */
#include "features/dashboard/presentation/dashboard_ui_state.h"

#include <gtest/gtest.h>

#include "core/calendar.h"

namespace brumelo {
namespace {

// Leaves the guide, celebration, savings and recommendation unset and the tab at its default,
// which is why the first loaded text below prints null four times and selectedTabIndex 0.
DashboardUiState::Loaded loadedState() {
  DashboardUiState::Loaded l;
  l.dailyBudget.date = calendar::localDateTime(2026, 4, 11, 10);
  l.dailyBudget.dailyLimit = 26000;
  l.encouragementMessage = "잘하고 있어요!";
  return l;
}

TEST(DashboardUiStateTest, GuideAndRecommendationCompareByIdentity) {
  auto guide = std::make_shared<const RecoveryGuide>();
  auto recommendation = std::make_shared<const BudgetRecommendation>(BudgetRecommendation{true, 1360000, 1234567});
  DashboardUiState::Loaded a = loadedState();
  a.recoveryGuide = guide;
  a.budgetRecommendation = recommendation;
  a.celebrationEvent = CelebrationEvent::streakEnded(5);
  a.savingsInfo = SavingsEntity{1, 2, 3, 4};
  // The copy shares both pointers with a, so it is equal by identity too, and equal states have to
  // hash alike.
  DashboardUiState::Loaded b = a;
  EXPECT_EQ(DashboardUiState(a), DashboardUiState(b));
  EXPECT_EQ(qHash(DashboardUiState(a)), qHash(DashboardUiState(b)));

  const struct {
    const char* change;
    void (*apply)(DashboardUiState::Loaded&);
  } changes[] = {
      {"another guide", [](DashboardUiState::Loaded& l) { l.recoveryGuide = std::make_shared<const RecoveryGuide>(); }},
      {"an equal recommendation elsewhere",
       [](DashboardUiState::Loaded& l) {
         // Same content at a new address. A comparison that looked through the pointer would call
         // the two states equal and fail here.
         l.budgetRecommendation = std::make_shared<const BudgetRecommendation>(*l.budgetRecommendation);
       }},
      {"no guide", [](DashboardUiState::Loaded& l) { l.recoveryGuide = nullptr; }},
      {"the limit", [](DashboardUiState::Loaded& l) { l.dailyBudget.dailyLimit += 1; }},
      {"the message", [](DashboardUiState::Loaded& l) { l.encouragementMessage = "조금 아껴 쓰세요"; }},
      {"the celebration",
       [](DashboardUiState::Loaded& l) { l.celebrationEvent = CelebrationEvent::consecutiveOverBudget(5); }},
      {"the savings", [](DashboardUiState::Loaded& l) { l.savingsInfo.reset(); }},
      {"the tab", [](DashboardUiState::Loaded& l) { l.selectedTabIndex = 1; }},
  };
  for (const auto& c : changes) {
    // A fresh copy for each entry, so the states differ in one field and the message names the
    // field that was overlooked.
    DashboardUiState::Loaded changed = a;
    c.apply(changed);
    EXPECT_NE(DashboardUiState(a), DashboardUiState(changed)) << c.change;
  }
}

TEST(DashboardUiStateTest, MembersTextAndWhen) {
  EXPECT_EQ(DashboardUiState::loading(), DashboardUiState::loading());
  EXPECT_EQ(qHash(DashboardUiState::loading()), qHash(DashboardUiState::loading()));
  EXPECT_NE(DashboardUiState::loading(), DashboardUiState::error(""));
  EXPECT_NE(DashboardUiState::error("a"), DashboardUiState::error("b"));
  EXPECT_EQ(DashboardUiState::loading().toString(), "DashboardUiState.loading()");
  EXPECT_EQ(DashboardUiState::error("예산이 설정되지 않았습니다").toString(),
            "DashboardUiState.error(message: 예산이 설정되지 않았습니다)");

  DashboardUiState::Loaded l = loadedState();
  EXPECT_EQ(DashboardUiState::loaded(l).toString(),
            "DashboardUiState.loaded(dailyBudget: " + l.dailyBudget.toString() +
                ", encouragementMessage: 잘하고 있어요!, recoveryGuide: null, selectedTabIndex: 0, celebrationEvent: "
                "null, savingsInfo: null, budgetRecommendation: null)");
  l.recoveryGuide = std::make_shared<const RecoveryGuide>();
  l.celebrationEvent = CelebrationEvent::streakEnded(5);
  l.savingsInfo = SavingsEntity{1, 2, 3, 4};
  l.budgetRecommendation = std::make_shared<const BudgetRecommendation>(BudgetRecommendation{false, 1360000, 1234567});
  // Compares the tail alone, since the budget and message in front were checked in full above.
  EXPECT_TRUE(DashboardUiState::loaded(l).toString().endsWith(
      "recoveryGuide: RecoveryGuide(), selectedTabIndex: 0, celebrationEvent: "
      "CelebrationEvent.streakEnded(endedStreak: 5), savingsInfo: SavingsEntity(monthlyNoSpendDays: 1, "
      "monthlySavings: 2, streakSavings: 3, totalSavings: 4), budgetRecommendation: "
      "BudgetRecommendation(hasBudget: false, recommendedBudget: 1360000, lastMonthSpent: 1234567))"));

  // The unnamed auto parameters are the parts this check ignores. With limit 26000 and tab 0 the
  // loaded branch gives "loaded 26000 잘하고 있어요! 0", so a swapped argument would show.
  const auto which = [](const DashboardUiState& state) {
    return state.when(
        [] { return QString("loading"); },
        [](const DailyBudgetEntity& budget, const QString& message, const auto&, int tab, const auto&, const auto&,
           const auto&) { return QString("loaded %1 %2 %3").arg(budget.dailyLimit).arg(message).arg(tab); },
        [](const QString& message) { return "error " + message; });
  };
  EXPECT_EQ(which(DashboardUiState::loading()), "loading");
  EXPECT_EQ(which(DashboardUiState::loaded(l)), "loaded 26000 잘하고 있어요! 0");
  EXPECT_EQ(which(DashboardUiState::error("x")), "error x");
}

}  // namespace
}  // namespace brumelo
