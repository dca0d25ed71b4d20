#pragma once
// The current time as a function, so that services can be given a fixed clock in tests.
#include <QDateTime>
#include <functional>

namespace brumelo {

using Clock = std::function<QDateTime()>;

// The system's local time.
Clock systemClock();

}  // namespace brumelo
