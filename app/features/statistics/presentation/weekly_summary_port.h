#pragma once
// What the weekly summary screen knows of its view model: the state, a way to send an intent and a
// subscription to the states it publishes. Bound to the provider, so a view model made again (after
// a change of the categories) is followed without the screen holding on to the old one.
#include <functional>

#include "core/providers/provider_container.h"
#include "features/statistics/presentation/weekly_summary_view_model.h"

namespace brumelo {

struct WeeklySummaryPort {
  std::function<WeeklySummaryUiState()> state;
  std::function<void(WeeklySummaryIntent)> send;
  std::function<ProviderSubscription(std::function<void(const WeeklySummaryUiState&)>)> follow;
};

// The port of `weeklySummaryViewModelProvider` in `container`.
WeeklySummaryPort weeklySummaryPort(ProviderContainer& container);

}  // namespace brumelo
