/*
 * Checks the More tab's entries: which of them show, in what order, on how many columns, and what
 * they open by mouse or keyboard. Most tests run the tab inside a whole scaffold, where moreTab()
 * has to select it before anything is read from it. The last one builds the tab alone and hands it
 * two callbacks, one that records the opened location and one that answers the quota flag.
 */
#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "features/main/presentation/desktop_more_tab.h"
#include "features/main/presentation/selected_tab_index.h"
#include "scaffold_fixture.h"

namespace brumelo {
namespace {

using test::nextTurn;
using test::ScaffoldHarness;
using test::ScaffoldOptions;

// Selects index 4, where the More tab stands, and gives the event loop a turn so the scaffold can
// follow. The cast is unchecked, so the index and the type must stay in step.
DesktopMoreTab* moreTab(ScaffoldHarness& app) {
  app.container->read(selectedTabIndexProvider.notifier).setState(4);
  nextTurn();
  return static_cast<DesktopMoreTab*>(app.scaffold()->tabScreen(4));
}

// Keeps the order of entries(), so a comparison with a list checks the order as well as the set.
QStringList labels(const DesktopMoreTab& tab) {
  QStringList list;
  for (const GridMenuItem* entry : tab.entries()) list << entry->text();
  return list;
}

// The currency entry follows deviceLanguage, not the interface's language: "en" on an "fr"
// computer has it, "ko" on "ko" has not. quotaOn adds the usage entry.
struct EntriesCase {
  QString language;
  QString deviceLanguage;
  bool quotaOn;
  QStringList labels;
};

class MoreTabEntriesTest : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(MoreTabEntriesTest, ShowsTheEntriesWhoseConditionHolds) {
  const EntriesCase& c = GetParam();
  ScaffoldOptions options;
  options.language = c.language;
  options.deviceLanguage = c.deviceLanguage;
  options.quotaOn = c.quotaOn;
  ScaffoldHarness app(options);
  EXPECT_EQ(labels(*moreTab(app)), c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    ByLanguageAndQuota, MoreTabEntriesTest,
    ::testing::Values(
        EntriesCase{"ko", "ko", false, {"예산 관리", "카테고리", "고정 지출", "데이터 관리", "계정 연동"}},
        EntriesCase{"ja",
                    "ja",
                    true,
                    {"予算管理", "カテゴリー", "固定費", "データ管理", "AI分析", "アカウント連携", "通貨設定"}},
        EntriesCase{
            "en",
            "fr",
            false,
            {"Budget Management", "Category", "Fixed Expenses", "Data Management", "Account", "Currency Settings"}},
        EntriesCase{"ko", "ko", true, {"예산 관리", "카테고리", "고정 지출", "데이터 관리", "AI 분석", "계정 연동"}}));

TEST(MoreTabTest, QuotaFlagIsReadAtTheNextBuild) {
  ScaffoldHarness app;
  DesktopMoreTab* tab = moreTab(app);
  EXPECT_EQ(tab->entries().size(), 5);
  auto store = app.container->read(sharedPreferencesProvider);
  // The stored value reaches the tab in two steps: the config service has to reload it from the
  // cache, and the tab has to build again.
  store->setBool("rate_limit_enabled", true);
  app.container->read(appConfigServiceProvider)->initFromCache();
  EXPECT_EQ(tab->entries().size(), 5);  // not watched
  tab->rebuild();
  EXPECT_EQ(tab->entries().size(), 6);
  EXPECT_EQ(tab->entries()[4]->location(), QStringLiteral("/settings/usage"));
}

TEST(MoreTabTest, SixColumnsAbove800PixelsElseFour) {
  ScaffoldHarness app;
  DesktopMoreTab* tab = moreTab(app);
  tab->resize(801, 600);
  EXPECT_EQ(tab->columnCount(), 6);
  auto* grid = tab->findChild<QGridLayout*>();
  int row = -1, column = -1, span = 0;
  // The fifth entry, index 4, shows the break: with six columns it is at row 0, column 4; with
  // four, 4 / 4 gives row 1 and 4 % 4 gives column 0. The spans are not looked at, so both go to
  // one variable.
  grid->getItemPosition(grid->indexOf(tab->entries()[4]), &row, &column, &span, &span);
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(0, 4));
  tab->resize(800, 600);
  EXPECT_EQ(tab->columnCount(), 4);
  grid->getItemPosition(grid->indexOf(tab->entries()[4]), &row, &column, &span, &span);
  EXPECT_EQ(std::make_pair(row, column), std::make_pair(1, 0));
}

TEST(MoreTabTest, EntriesAndLinksOpenTheirScreens) {
  // A device language other than Korean and the quota switched on bring out all seven entries.
  ScaffoldOptions options;
  options.deviceLanguage = "en";
  options.quotaOn = true;
  ScaffoldHarness app(options);
  DesktopMoreTab* tab = moreTab(app);
  const QStringList screens{"DesktopBudgetSettingsScreen",
                            "DesktopCategoryManagementScreen",
                            "DesktopFixedExpenseSettingsScreen",
                            "DesktopDataManagementScreen",
                            "DesktopUsageScreen",
                            "DesktopAccountScreen",
                            "DesktopCurrencySettingsScreen"};
  ASSERT_EQ(tab->entries().size(), screens.size());
  for (int i = 0; i < screens.size(); ++i) {
    // Entries open by mouse and by Enter alike.
    if (i % 2 == 0)
      tab->entries()[i]->click();
    else
      QTest::keyClick(tab->entries()[i], Qt::Key_Return);
    nextTurn();
    EXPECT_EQ(app.topScreenName(), screens[i]);
    app.router().pop();
    nextTurn();
  }
  for (const auto& [link, screen] : std::vector<std::pair<QString, QString>>{{"appInfoLink", "DesktopAppInfoScreen"},
                                                                             {"helpLink", "DesktopHelpScreen"}}) {
    auto* button = tab->findChild<QPushButton*>(link);
    ASSERT_NE(button, nullptr);
    button->click();
    nextTurn();
    EXPECT_EQ(app.topScreenName(), screen);
    app.router().pop();
    nextTurn();
  }
}

// Built on its own with a recording navigation: what it opens and the flags it is told.
TEST(MoreTabTest, OpensThroughItsNavigationAndFollowsTheCurrencyFlag) {
  // Both locals are captured by reference, so they are declared before the tab and outlive it.
  QStringList opened;
  bool quotaOn = false;
  DesktopMoreTab tab({[&opened](const QString& location) { opened << location; }, [&quotaOn] { return quotaOn; }},
                     false);
  EXPECT_EQ(tab.entries().size(), 5);
  tab.setShowCurrency(true);
  ASSERT_EQ(tab.entries().size(), 6);
  EXPECT_EQ(tab.entries().last()->location(), QStringLiteral("/settings/currency"));
  quotaOn = true;
  tab.setShowCurrency(false);  // a build reads the quota anew
  // Still six entries: currency went and usage came, so the account entry is now last.
  EXPECT_EQ(tab.entries()[4]->location(), QStringLiteral("/settings/usage"));
  tab.entries()[0]->click();
  QTest::keyClick(tab.findChild<QPushButton*>(QStringLiteral("helpLink")), Qt::Key_Return);
  EXPECT_EQ(opened, (QStringList{QStringLiteral("/settings/budget"), QStringLiteral("/help")}));
}

}  // namespace
}  // namespace brumelo
