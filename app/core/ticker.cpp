/*
 * Implements Ticker over a repeating QTimer, so ticks arrive only while the event loop of the
 * timer's thread runs.
 */
#include "core/ticker.h"

#include <QTimer>

namespace brumelo {
namespace {

class TimerTicker final : public Ticker {
 public:
  TimerTicker(std::chrono::milliseconds period, std::function<void()> onTick) {
    timer_.setInterval(period);
    // Connected without a context object: the callback stays connected until timer_ is destroyed,
    // so what it captures must outlive the ticker.
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTick));
  }
  void start() override { timer_.start(); }
  void stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace

TickerFactory timerTickers() {
  return [](std::chrono::milliseconds period, std::function<void()> onTick) -> std::unique_ptr<Ticker> {
    return std::make_unique<TimerTicker>(period, std::move(onTick));
  };
}

}  // namespace brumelo
