/*
 * Supplies a clock that reads the local time anew at each call.
 */
#include "core/clock.h"

namespace brumelo {

Clock systemClock() {
  return [] { return QDateTime::currentDateTime(); };
}

}  // namespace brumelo
