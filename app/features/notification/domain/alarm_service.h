#pragma once
// A background alarm service would start the application at a set time and run one of the alarm
// callbacks. This desktop has none: NullAlarmService takes each request and does nothing, and
// nothing registers the callbacks with it.
#include <QCoroTask>
#include <QTime>
#include <optional>

namespace brumelo {

class AlarmService {
 public:
  virtual ~AlarmService() = default;
  // Asks for the next occurrence of the alarm (at `time` of day when one is given).
  virtual QCoro::Task<> scheduleNext(int alarmId, std::optional<QTime> time) = 0;
};

class NullAlarmService final : public AlarmService {
 public:
  QCoro::Task<> scheduleNext(int, std::optional<QTime>) override { co_return; }
};

}  // namespace brumelo
