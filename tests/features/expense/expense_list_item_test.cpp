/*
 * Checks the pieces of one expense row separately, as amount text, detail line and badges, and
 * then paints whole rows into an image to compare how strongly they show. The text checks need no
 * ledger; only the painting test runs on the ledger fixture, because paint takes the category
 * service.
 */
#include "features/expense/presentation/expense_list_item.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "features/expense/presentation/expense_badges.h"
#include "l10n/app_localizations.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

TEST(ExpenseListItemTest, AmountsAreCutTowardZeroGroupedAndFollowedByTheSuffix) {
  const struct {
    double amount;
    const char* suffix;
    const char* expected;
  } cases[] = {
      {1234.5, "$", "1,234$"},        {999.99, "원", "999원"},     {1000, "円", "1,000円"},
      {1234567, "원", "1,234,567원"}, {-1999.9, "원", "-1,999원"}, {0.4, "원", "0원"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpenseListItem::formatAmount(c.amount, c.suffix), c.expected) << c.amount;
}

TEST(ExpenseListItemTest, TheAutomaticMemoOfTheActiveLanguageIsLeftOut) {
  const AppLocalizationsKo ko;
  const AppLocalizationsJa ja;
  Expense expense;
  // A memo never set and an empty memo both give the bare category, with no separator left
  // hanging.
  EXPECT_EQ(ExpenseListItem::detailLine(expense, "식비", ko), "식비");
  expense.memo = "";
  EXPECT_EQ(ExpenseListItem::detailLine(expense, "식비", ko), "식비");
  expense.memo = "고정지출 자동 등록";
  EXPECT_EQ(ExpenseListItem::detailLine(expense, "식비", ko), "식비");
  // Only the active language's automatic text is left out, so the Korean one stays visible as an
  // ordinary memo under Japanese.
  EXPECT_EQ(ExpenseListItem::detailLine(expense, "食費", ja), "食費 · 고정지출 자동 등록");
  expense.memo = "점심";
  EXPECT_EQ(ExpenseListItem::detailLine(expense, "식비", ko), "식비 · 점심");
}

TEST(ExpenseListItemTest, BadgesComeInstallmentFixedExcludedAndAMissingCountIsOne) {
  Expense expense;
  // Neither installment number is set, so each counts as 1 and the badge reads 1/1.
  expense.isInstallment = true;
  expense.isFixedExpense = true;
  expense.isExcludedFromBudget = true;
  const std::vector<ExpenseBadge> badges = expenseBadges(expense, AppLocalizationsEn(), Qt::black, QString());
  ASSERT_EQ(badges.size(), 3u);
  EXPECT_EQ(badges[0].text, "💳1/1");
  EXPECT_EQ(badges[1].text, "📌Fixed");
  EXPECT_EQ(badges[2].text, "Exclude from total");
  expense.installmentCurrent = 3;
  expense.installmentMonths = 12;
  // Without the fixed badge the excluded one moves up from index 2 to index 1.
  expense.isFixedExpense = false;
  EXPECT_EQ(expenseBadges(expense, AppLocalizationsKo(), Qt::black)[0].text, "💳 3/12");
  EXPECT_EQ(expenseBadges(expense, AppLocalizationsKo(), Qt::black)[1].text, "지출제외");
}

class ExpenseListItemPaintTest : public test::LedgerTest {};

TEST_F(ExpenseListItemPaintTest, AnExcludedRowIsDrawnFainterThanAnOrdinaryOne) {
  categoryService().ensureLoaded();
  const auto inkOf = [&](bool excluded) {
    Expense expense;
    expense.store = "가게";
    expense.amount = 12000;
    expense.categoryId = "food";
    expense.isExcludedFromBudget = excluded;
    QImage image(480, ExpenseListItem::kHeight, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without the fill the sums below would mean nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    ExpenseListItem::paint(painter, image.rect(), expense, "원", categoryService(), AppLocalizationsKo(),
                           Brightness::light);
    // Ends the drawing before the pixels are read.
    painter.end();
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y) {
      // Ink is the distance from white: a white pixel adds 0 and a black one 255, so a fainter row
      // has the smaller sum.
      for (int x = 0; x < image.width(); ++x) ink += 255 - qGray(image.pixel(x, y));
    }
    return ink;
  };
  EXPECT_LT(inkOf(true), inkOf(false));
}

}  // namespace
}  // namespace brumelo
