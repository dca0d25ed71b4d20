/*
 * Turns a dashboard state into log text and into a hash value. Both functions visit the state's
 * variant with one lambda per alternative, so a newly added alternative fails to compile until
 * each of them handles it. The hash follows the equality declared in the header, while the text
 * spells out fields for a reader; the two therefore treat the shared objects differently.
 */
#include "features/dashboard/presentation/dashboard_ui_state.h"

#include <QHashFunctions>

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {
namespace {

// Written with the record's own fields, though it compares by identity, so a log shows what was
// suggested.
QString recommendationText(const std::shared_ptr<const BudgetRecommendation>& r) {
  if (!r) return QStringLiteral("null");
  return QStringLiteral("BudgetRecommendation(hasBudget: ") + record::text(r->hasBudget) +
         QStringLiteral(", recommendedBudget: ") + record::text(r->recommendedBudget) +
         QStringLiteral(", lastMonthSpent: ") + record::text(r->lastMonthSpent) + QStringLiteral(")");
}

// Works for any T that has a toString(); an absent value prints as "null", like an absent guide or
// recommendation.
template <class T>
QString optionalValueText(const std::optional<T>& value) {
  return value ? value->toString() : QStringLiteral("null");
}

}  // namespace

QString DashboardUiState::toString() const {
  return std::visit(overloaded{
                        [](const Loading&) { return QStringLiteral("DashboardUiState.loading()"); },
                        [](const Loaded& l) {
                          // The guide is written as present or null only, so two unequal states
                          // can give the same text. Compare states with ==, not by their text.
                          return QStringLiteral("DashboardUiState.loaded(dailyBudget: ") + l.dailyBudget.toString() +
                                 QStringLiteral(", encouragementMessage: ") + l.encouragementMessage +
                                 QStringLiteral(", recoveryGuide: ") +
                                 (l.recoveryGuide ? QStringLiteral("RecoveryGuide()") : QStringLiteral("null")) +
                                 QStringLiteral(", selectedTabIndex: ") + record::text(l.selectedTabIndex) +
                                 QStringLiteral(", celebrationEvent: ") + optionalValueText(l.celebrationEvent) +
                                 QStringLiteral(", savingsInfo: ") + optionalValueText(l.savingsInfo) +
                                 QStringLiteral(", budgetRecommendation: ") +
                                 recommendationText(l.budgetRecommendation) + QStringLiteral(")");
                        },
                        [](const Error& e) {
                          return QStringLiteral("DashboardUiState.error(message: ") + e.message + QStringLiteral(")");
                        },
                    },
                    value_);
}

size_t qHash(const DashboardUiState& state, size_t seed) {
  return std::visit(
      overloaded{
          [seed](const DashboardUiState::Loading&) { return qHash(QStringLiteral("DashboardUiState.loading"), seed); },
          [seed](const DashboardUiState::Loaded& l) {
            // The combination depends on order, and QHashCombine belongs to Qt's private
            // namespace, so a Qt upgrade may change it.
            QtPrivate::QHashCombine combine;
            // The name of the alternative is hashed with the seed first, which keeps the
            // alternatives apart and carries the seed into every later step.
            size_t h = qHash(QStringLiteral("DashboardUiState.loaded"), seed);
            h = combine(h, qHash(l.dailyBudget));
            h = combine(h, l.encouragementMessage);
            // Hashes the address, not the contents, because the shared pointers compare by address
            // too. The recommendation below is handled the same way.
            h = combine(h, l.recoveryGuide.get());
            h = combine(h, l.selectedTabIndex);
            // An absent value counts as 0. A present value that happens to hash to 0 only causes a
            // collision, which equality resolves.
            h = combine(h, l.celebrationEvent ? qHash(*l.celebrationEvent) : size_t{0});
            h = combine(h, l.savingsInfo ? qHash(*l.savingsInfo) : size_t{0});
            return combine(h, l.budgetRecommendation.get());
          },
          [seed](const DashboardUiState::Error& e) {
            return qHashMulti(qHash(QStringLiteral("DashboardUiState.error"), seed), e.message);
          },
      },
      state.value());
}

}  // namespace brumelo
