#pragma once
// Tickers that tick only when the test fires them: the test moves its clock, fires, and the
// widgets redraw at once, as they would on their next timer tick.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/ticker.h"

namespace brumelo::test {

class ManualTicks {
 public:
  TickerFactory factory() const {
    return [live = live_](std::chrono::milliseconds, std::function<void()> onTick) -> std::unique_ptr<Ticker> {
      return std::make_unique<ManualTicker>(live, std::move(onTick));
    };
  }

  // Ticks every running ticker once.
  void fire() const {
    const std::vector<ManualTicker*> tickers = *live_;  // a tick may make or drop tickers
    for (ManualTicker* ticker : tickers) {
      if (std::ranges::find(*live_, ticker) != live_->end() && ticker->running) ticker->onTick();
    }
  }

 private:
  struct ManualTicker;
  using Live = std::vector<ManualTicker*>;

  struct ManualTicker final : Ticker {
    ManualTicker(std::shared_ptr<Live> registry, std::function<void()> tick)
        : live(std::move(registry)), onTick(std::move(tick)) {
      this->live->push_back(this);
    }
    ~ManualTicker() override { std::erase(*live, this); }
    void start() override { running = true; }
    void stop() override { running = false; }

    std::shared_ptr<Live> live;
    std::function<void()> onTick;
    bool running = false;
  };

  std::shared_ptr<Live> live_ = std::make_shared<Live>();
};

}  // namespace brumelo::test
