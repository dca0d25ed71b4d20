/*
 * Builds the three callbacks a screen uses to read, drive and watch the weekly summary. The
 * provider is looked up anew whenever a callback runs, so a rebuilt view model is picked up.
 */
#include "features/statistics/presentation/weekly_summary_port.h"

#include "core/async.h"

namespace brumelo {

WeeklySummaryPort weeklySummaryPort(ProviderContainer& container) {
  // The callbacks capture this bare pointer, so the container must outlive them.
  ProviderContainer* owner = &container;
  return {
      .state = [owner] { return owner->read(weeklySummaryViewModelProvider); },
      .send =
          [owner](WeeklySummaryIntent intent) {
            runGuarded(owner->read(weeklySummaryViewModelProvider.notifier).onIntent(std::move(intent)));
          },
      .follow =
          [owner](std::function<void(const WeeklySummaryUiState&)> onState) {
            return owner->listen(weeklySummaryViewModelProvider,
                                 [onState = std::move(onState)](const WeeklySummaryUiState*,
                                                                const WeeklySummaryUiState& next) { onState(next); });
          },
  };
}

}  // namespace brumelo
