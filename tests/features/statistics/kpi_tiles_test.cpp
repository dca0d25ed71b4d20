/*
 * Checks the tiles that kpiTiles builds from a month's review: the budget figures, amounts at the
 * edge of the 64-bit range, and the comparison with the month before. The reviews are made in
 * memory and each call gets its own money formatter and text for a missing budget, so no ledger
 * takes part. Tiles are read by position, which makes their order part of what is checked.
 */
#include "features/statistics/domain/kpi_tiles.h"

#include <gtest/gtest.h>

#include <limits>

namespace brumelo {
namespace {

QString won(qint64 amount) { return QString::number(amount) + QStringLiteral("원"); }

// The fixed figures feed the last two tiles: 4 days without spending, and three blank categories,
// of which only the number is used.
MonthlyReviewEntity review(qint64 budget, qint64 spent) {
  MonthlyReviewEntity entity;
  entity.totalBudget = budget;
  entity.totalSpent = spent;
  entity.noSpendDays = 4;
  entity.topCategories.resize(3);
  return entity;
}

// The tone follows the amounts and not the printed rate: 10001 of 10000 is 100.01%, which prints
// as 100.0% just as 10000 of 10000 does, yet the first is over and the second amber.
TEST(KpiTilesTest, BudgetTilesFollowTheUsage) {
  const struct {
    qint64 budget;
    qint64 spent;
    KpiTile spentTile;
    KpiTile remainingTile;
    KpiTile usageTile;
  } cases[] = {
      {10000,
       10000,
       {"총 지출", "10000원", KpiIcon::cart, KpiTone::spent},
       {"남은 금액", "0원", KpiIcon::savings, KpiTone::good},
       {"사용률", "100.0%", KpiIcon::speed, KpiTone::amber}},
      {10000,
       8000,
       {"총 지출", "8000원", KpiIcon::cart, KpiTone::spent},
       {"남은 금액", "2000원", KpiIcon::savings, KpiTone::good},
       {"사용률", "80.0%", KpiIcon::speed, KpiTone::good}},
      {30000,
       10001,
       {"총 지출", "10001원", KpiIcon::cart, KpiTone::spent},
       {"남은 금액", "19999원", KpiIcon::savings, KpiTone::good},
       {"사용률", "33.3%", KpiIcon::speed, KpiTone::good}},
      {10000,
       10001,
       {"총 지출", "10001원", KpiIcon::cart, KpiTone::over},
       {"초과", "1원", KpiIcon::warning, KpiTone::over},
       {"사용률", "100.0%", KpiIcon::speed, KpiTone::over}},
  };
  for (const auto& c : cases) {
    const auto tiles = kpiTiles(review(c.budget, c.spent), std::nullopt, won, QStringLiteral("none"));
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[0], (KpiTile{"총 예산", won(c.budget), KpiIcon::wallet, KpiTone::accent}));
    EXPECT_EQ(tiles[1], c.spentTile) << c.budget << "/" << c.spent;
    EXPECT_EQ(tiles[2], c.remainingTile) << c.budget << "/" << c.spent;
    EXPECT_EQ(tiles[3], c.usageTile) << c.budget << "/" << c.spent;
    EXPECT_EQ(tiles[4], (KpiTile{"무지출일", "4일", KpiIcon::star, KpiTone::amber}));
    // Without the month before the last tile counts categories.
    EXPECT_EQ(tiles[5], (KpiTile{"카테고리", "3개", KpiIcon::category, KpiTone::accent}));
  }
}

TEST(KpiTilesTest, WithoutABudgetNothingIsMeasuredAgainstOne) {
  // No budget (0, as an unset month reads) and spending: no usage rate, no excess, no red.
  for (const qint64 budget : {qint64(0), qint64(-1)}) {
    const auto tiles = kpiTiles(review(budget, 185850), std::nullopt, won, QStringLiteral("예산 미설정"));
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(tiles[0], (KpiTile{"총 예산", "예산 미설정", KpiIcon::wallet, KpiTone::accent}));
    EXPECT_EQ(tiles[1], (KpiTile{"총 지출", "185850원", KpiIcon::cart, KpiTone::spent}));
    EXPECT_EQ(tiles[2], (KpiTile{"남은 금액", "예산 미설정", KpiIcon::savings, KpiTone::accent}));
    EXPECT_EQ(tiles[3], (KpiTile{"사용률", "예산 미설정", KpiIcon::speed, KpiTone::accent}));
  }
  // Figures at the edge of the range neither wrap nor flip their sign.
  const qint64 max = std::numeric_limits<qint64>::max();
  // 1 less the smallest qint64 is beyond the largest one, so the remaining amount stops at the
  // maximum and stays a good figure instead of wrapping into an excess.
  const auto tiles = kpiTiles(review(1, -max - 1), review(0, max), won, QStringLiteral("none"));
  EXPECT_EQ(tiles[2], (KpiTile{"남은 금액", won(max), KpiIcon::savings, KpiTone::good}));
}

// A month before with no spending gives nothing to divide by, so the difference is shown as money.
// Otherwise it is a rate of the earlier month: from 8000 to 10000 is 2000 / 8000, +25.0%.
TEST(KpiTilesTest, ComparisonWithTheMonthBefore) {
  const struct {
    qint64 previous;
    qint64 spent;
    KpiTile tile;
  } cases[] = {
      {0, 5000, {"전월 대비", "+5000원", KpiIcon::rising, KpiTone::over}},
      {0, 0, {"전월 대비", "+0원", KpiIcon::flat, KpiTone::accent}},
      {8000, 10000, {"전월 대비", "+25.0%", KpiIcon::rising, KpiTone::over}},
      {10000, 8000, {"전월 대비", "-20.0%", KpiIcon::falling, KpiTone::good}},
      {10000, 10000, {"전월 대비", "+0.0%", KpiIcon::flat, KpiTone::accent}},
      {3, 1, {"전월 대비", "-66.7%", KpiIcon::falling, KpiTone::good}},
  };
  for (const auto& c : cases) {
    const auto tiles = kpiTiles(review(0, c.spent), review(0, c.previous), won, QStringLiteral("none"));
    EXPECT_EQ(tiles.back(), c.tile) << c.previous << "→" << c.spent;
  }
  // January steps back into December of the year before.
  EXPECT_EQ(previousYearMonth(2026, 1), (std::pair{2025, 12}));
  EXPECT_EQ(previousYearMonth(2026, 7), (std::pair{2026, 6}));
}

}  // namespace
}  // namespace brumelo
