#pragma once
// The clock and the ticks of the session screens (the container's clock by default): the pairing code's countdown and
// the session timer's refresh and cooldown. Tests override the provider with a clock they move by hand and tickers they
// fire by hand.
#include <chrono>

#include "core/clock.h"
#include "core/ticker.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider.h"

namespace brumelo {

struct SessionScreenTiming {
  Clock clock;
  // The pairing countdown redraws at this period.
  std::chrono::milliseconds countdownTick{1000};
  // The session timer redraws at this period so its minutes follow the clock.
  std::chrono::milliseconds timerRefresh{30000};
  // The session timer's cooldown after an extension ticks at this period.
  std::chrono::milliseconds cooldownTick{1000};
  TickerFactory tickers = timerTickers();
};

inline const Provider<SessionScreenTiming> sessionScreenTimingProvider{"sessionScreenTimingProvider", [](Ref& ref) {
                                                                         SessionScreenTiming timing;
                                                                         timing.clock = ref.read(clockProvider);
                                                                         return timing;
                                                                       }};

}  // namespace brumelo
