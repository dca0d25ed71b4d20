/*
 * Turns a month's review into six labelled tiles in a fixed order. The first four depend on
 * whether a budget exists, the fifth shows days without spending, and the sixth compares with the
 * month before or, lacking that, counts the categories with spending. Colours and icons are chosen
 * here from the unrounded figures, and amounts pass through the caller's formatter.
 */
#include "features/statistics/domain/kpi_tiles.h"

#include <cstdlib>

#include "core/decimal_text.h"
#include "core/saturating_add.h"

namespace brumelo {

std::vector<KpiTile> kpiTiles(const MonthlyReviewEntity& month, const std::optional<MonthlyReviewEntity>& previous,
                              const std::function<QString(qint64)>& format, const QString& noBudget) {
  const qint64 budget = month.totalBudget;
  const qint64 spent = month.totalSpent;
  std::vector<KpiTile> tiles;
  if (budget < 1) {
    tiles.push_back({QStringLiteral("총 예산"), noBudget, KpiIcon::wallet, KpiTone::accent});
    tiles.push_back({QStringLiteral("총 지출"), format(spent), KpiIcon::cart, KpiTone::spent});
    tiles.push_back({QStringLiteral("남은 금액"), noBudget, KpiIcon::savings, KpiTone::accent});
    tiles.push_back({QStringLiteral("사용률"), noBudget, KpiIcon::speed, KpiTone::accent});
  } else {
    const qint64 remaining = saturatingSubtract(budget, spent);
    // Spending exactly the budget leaves 0 and is not over, which agrees with the usage tile
    // turning to the over tone only past 100%.
    const bool over = remaining < 0;
    const double usage = static_cast<double>(spent) / static_cast<double>(budget) * 100.0;
    tiles.push_back({QStringLiteral("총 예산"), format(budget), KpiIcon::wallet, KpiTone::accent});
    tiles.push_back({QStringLiteral("총 지출"), format(spent), KpiIcon::cart, over ? KpiTone::over : KpiTone::spent});
    tiles.push_back({over ? QStringLiteral("초과") : QStringLiteral("남은 금액"), format(saturatingAbs(remaining)),
                     over ? KpiIcon::warning : KpiIcon::savings, over ? KpiTone::over : KpiTone::good});
    // Usage of 80% is still good and 100% still amber: 85 spent of 100 reads amber, 101 reads
    // over.
    tiles.push_back({QStringLiteral("사용률"), decimalText(usage, 1) + QStringLiteral("%"), KpiIcon::speed,
                     usage > 100  ? KpiTone::over
                     : usage > 80 ? KpiTone::amber
                                  : KpiTone::good});
  }
  tiles.push_back({QStringLiteral("무지출일"), QString::number(month.noSpendDays) + QStringLiteral("일"), KpiIcon::star,
                   KpiTone::amber});
  if (!previous) {
    tiles.push_back({QStringLiteral("카테고리"), QString::number(month.topCategories.size()) + QStringLiteral("개"),
                     KpiIcon::category, KpiTone::accent});
    return tiles;
  }
  const qint64 before = previous->totalSpent;
  const qint64 difference = saturatingSubtract(spent, before);
  QString value;
  // Without spending in the month before there is nothing to divide by, so the tile shows the
  // difference as an amount instead of a rate.
  if (before < 1) {
    value = (difference < 0 ? QString() : QStringLiteral("+")) + format(saturatingAbs(difference));
  } else {
    // Spending 150 after 200 gives -50 / 200, a rate of -25%, shown as falling in the good tone,
    // since spending less is the welcome direction.
    const double rate = static_cast<double>(difference) / static_cast<double>(before) * 100.0;
    value = (rate >= 0 ? QStringLiteral("+") : QString()) + decimalText(rate, 1) + QStringLiteral("%");
  }
  const KpiIcon icon = difference >= 1 ? KpiIcon::rising : difference < 0 ? KpiIcon::falling : KpiIcon::flat;
  const KpiTone tone = difference >= 1 ? KpiTone::over : difference < 0 ? KpiTone::good : KpiTone::accent;
  tiles.push_back({QStringLiteral("전월 대비"), value, icon, tone});
  return tiles;
}

std::pair<int, int> previousYearMonth(int year, int month) {
  return month == 1 ? std::pair{year - 1, 12} : std::pair{year, month - 1};
}

}  // namespace brumelo
