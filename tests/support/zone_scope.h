#pragma once
// Runs a test in another time zone and puts the machine's back afterwards.
#include <ctime>
#include <optional>

#include "support/scoped_env.h"

namespace brumelo::test {

class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    zone_.emplace("TZ", zone);
    tzset();
  }
  ~ZoneScope() {
    zone_.reset();  // the zone must be back before tzset reads it
    tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  std::optional<ScopedEnv> zone_;
};

}  // namespace brumelo::test
