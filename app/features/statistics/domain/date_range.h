#pragma once
// A closed range of local date-times, both ends included.
#include <QDateTime>

namespace brumelo {

struct DateRange {
  QDateTime start;
  QDateTime end;
  bool operator==(const DateRange&) const = default;
};

}  // namespace brumelo
