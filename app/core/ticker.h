#pragma once
// A repeating tick for widgets that redraw on a period. In the application a QTimer drives it;
// tests give widgets tickers they fire by hand after moving the clock the widgets read, so a
// countdown can be followed second by second without waiting for one.
#include <chrono>
#include <functional>
#include <memory>

namespace brumelo {

class Ticker {
 public:
  virtual ~Ticker() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
};

// Makes a stopped ticker that calls `onTick` every `period` while it runs. The ticker's owner
// owns the callback's captures: destroying the ticker ends its ticks.
using TickerFactory =
    std::function<std::unique_ptr<Ticker>(std::chrono::milliseconds period, std::function<void()> onTick)>;

// Tickers driven by a QTimer.
TickerFactory timerTickers();

}  // namespace brumelo
