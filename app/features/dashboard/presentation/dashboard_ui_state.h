#pragma once
// What the dashboard shows: loading, the day's figures with what goes with them, or an error.
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "features/budget/domain/budget_recommendation.h"
#include "features/budget/domain/daily_budget_entity.h"
#include "features/budget/domain/recovery_guide.h"
#include "features/challenge/domain/celebration_event.h"
#include "features/challenge/domain/savings_entity.h"

namespace brumelo {

class DashboardUiState {
 public:
  struct Loading {
    bool operator==(const Loading&) const = default;
  };
  struct Loaded {
    DailyBudgetEntity dailyBudget;
    QString encouragementMessage;
    // The guide and the recommendation carry no equality of their own: two states hold the same
    // one only when they share the object.
    std::shared_ptr<const RecoveryGuide> recoveryGuide;
    int selectedTabIndex = 0;
    std::optional<CelebrationEvent> celebrationEvent;
    std::optional<SavingsEntity> savingsInfo;
    std::shared_ptr<const BudgetRecommendation> budgetRecommendation;

    bool operator==(const Loaded&) const = default;
  };
  struct Error {
    QString message;
    bool operator==(const Error&) const = default;
  };

  DashboardUiState(Loading value) : value_(value) {}            // NOLINT: implicit by design
  DashboardUiState(Loaded value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  DashboardUiState(Error value) : value_(std::move(value)) {}   // NOLINT: implicit by design

  static DashboardUiState loading() { return Loading{}; }
  static DashboardUiState loaded(Loaded fields) { return fields; }
  static DashboardUiState error(QString message) { return Error{std::move(message)}; }

  template <class T>
  const T* as() const {
    return std::get_if<T>(&value_);
  }
  const std::variant<Loading, Loaded, Error>& value() const { return value_; }

  // Calls the callback of the member at hand with that member's fields in their order.
  template <class OnLoading, class OnLoaded, class OnError>
  decltype(auto) when(OnLoading&& onLoading, OnLoaded&& onLoaded, OnError&& onError) const {
    if (const Loaded* l = as<Loaded>()) {
      return std::forward<OnLoaded>(onLoaded)(l->dailyBudget, l->encouragementMessage, l->recoveryGuide,
                                              l->selectedTabIndex, l->celebrationEvent, l->savingsInfo,
                                              l->budgetRecommendation);
    }
    if (const Error* e = as<Error>()) return std::forward<OnError>(onError)(e->message);
    return std::forward<OnLoading>(onLoading)();
  }

  // "DashboardUiState.loading()", "DashboardUiState.loaded(dailyBudget: DailyBudgetEntity(…), …)", …
  QString toString() const;
  bool operator==(const DashboardUiState&) const = default;

 private:
  std::variant<Loading, Loaded, Error> value_;
};

size_t qHash(const DashboardUiState& state, size_t seed = 0);

}  // namespace brumelo
