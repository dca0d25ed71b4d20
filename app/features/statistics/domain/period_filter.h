#pragma once
// The periods the statistics screens offer. The expense table has a period filter of its own with
// other values; this one lives in its own namespace so the two can never be mixed up.

namespace brumelo::statistics {

enum class PeriodFilter { thisWeek, thisMonth, lastMonth, custom };

}  // namespace brumelo::statistics
