#pragma once
// The six key-figure tiles of the statistics tab, worked out from the month's review and, when it
// was read, the month before's.
#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "features/statistics/domain/monthly_review_entity.h"

namespace brumelo {

// Which icon a tile shows; the screen maps these to its icon names.
enum class KpiIcon { wallet, cart, warning, savings, speed, star, category, rising, falling, flat };

// The tab's tile colours.
enum class KpiTone { accent, spent, over, amber, good };

struct KpiTile {
  QString label;
  QString value;
  KpiIcon icon = KpiIcon::wallet;
  KpiTone tone = KpiTone::accent;
  bool operator==(const KpiTile&) const = default;
};

// The previous month's review is absent when reading it failed. Amounts are written by `format`.
// Without a budget (one below 1) the budget, remaining and usage tiles read `noBudget` and the
// spending is never shown as over.
std::vector<KpiTile> kpiTiles(const MonthlyReviewEntity& month, const std::optional<MonthlyReviewEntity>& previous,
                              const std::function<QString(qint64)>& format, const QString& noBudget);

// The month before (year, month): December of the year before for January.
std::pair<int, int> previousYearMonth(int year, int month);

}  // namespace brumelo
