// Renders the fixed-expense screens offscreen in each language and theme and checks that nothing
// that should carry text is empty or cut. With BRUMELO_SCREENSHOT_DIR set, the renders are saved
// there as PNG files to look at.
#include <QTest>
#include <gtest/gtest.h>

#include "features/fixed_expense/presentation/day_picker_field.h"
#include "features/fixed_expense/presentation/desktop_fixed_expense_entry_screen.h"
#include "features/fixed_expense/presentation/desktop_fixed_expense_settings_screen.h"
#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"
#include "features/fixed_expense/presentation/fixed_expense_list_tile.h"
#include "fixed_expense_screen_fixture.h"
#include "support/event_loop.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

using test::emptyOrCut;
using test::nextTurn;
using test::saveScreenshot;

class FixedExpenseLookTest : public test::FixedExpenseScreenTest, public ::testing::WithParamInterface<test::LookCase> {
 protected:
  FixedExpenseLookTest() {
    AppLocalizations::setActive(QLocale(GetParam().language));
    AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  }
  ~FixedExpenseLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  QString shotName(const QString& what) const {
    return QStringLiteral("fixed_expense_%1_%2_%3").arg(what, GetParam().language, GetParam().dark ? "dark" : "light");
  }
  // Shows `screen` in a window of a desktop size, then checks and saves it.
  void look(QWidget* screen, const QString& what) {
    screen->resize(1000, 760);
    screen->show();
    nextTurn();
    EXPECT_EQ(emptyOrCut(screen).join(" | ").toStdString(), "") << what.toStdString();
    saveScreenshot(screen, shotName(what));
    // And in a large window, where the column stays at its width in the middle.
    screen->resize(1440, 900);
    nextTurn();
    EXPECT_EQ(emptyOrCut(screen).join(" | ").toStdString(), "") << what.toStdString() << " large";
    saveScreenshot(screen, shotName(what + "_large"));
    screen->resize(1000, 760);
    nextTurn();
  }
  std::unique_ptr<DesktopFixedExpenseSettingsScreen> settings() { return settingsScreen(); }
};

TEST_P(FixedExpenseLookTest, SettingsListEmptyAndError) {
  {
    auto empty = settings();
    look(empty.get(), "settings_empty");
  }
  nextTurn();  // the list of the closed screen goes with it
  stored("월세", 500000, 25, QStringLiteral("living"));
  stored("넷플릭스 프리미엄 가족 요금제", 17000, 15, QStringLiteral("shopping"), true, true);
  stored("신문", 20000, 1, QStringLiteral("deleted-category"), false, true);
  stored("헬스장", 60000, 15, QStringLiteral("medical"), false);
  stored("보험", 80000, 31, std::nullopt);
  {
    auto list = settings();
    look(list.get(), "settings_list");
    ASSERT_EQ(list->tiles().size(), 5u);
    list->tiles().front()->setFocus();
    nextTurn();
    saveScreenshot(list.get(), shotName("settings_list_focused"));
  }
  nextTurn();
  breakList();
  auto error = settings();
  look(error.get(), "settings_error");
}

TEST_P(FixedExpenseLookTest, EntryInBothModesAndTheDayPicker) {
  {
    auto add = entryScreen(std::nullopt);
    look(add.get(), "entry_add");
  }
  // Not excluded, so the edit shot shows the box cleared (a new form starts with it checked).
  const FixedExpense rent = stored("월세", 500000, 25, QStringLiteral("living"), true, false);
  auto owned = entryScreen(rent.id);
  DesktopFixedExpenseEntryScreen& edit = *owned;
  look(&edit, "entry_edit");
  {
    ConfirmDialog* dialog = FixedExpenseDeleteDialog::make(&edit, QStringLiteral("넷플릭스 프리미엄 가족 요금제"));
    dialog->open();
    nextTurn();
    EXPECT_EQ(emptyOrCut(dialog).join(" | ").toStdString(), "");
    saveScreenshot(edit.window(), shotName("delete_dialog"));
    delete dialog;
  }
  edit.dayField()->showDayPicker();
  nextTurn();
  EXPECT_EQ(emptyOrCut(&edit).join(" | ").toStdString(), "");
  saveScreenshot(&edit, shotName("day_picker"));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, FixedExpenseLookTest, test::allLookCases());

}  // namespace
}  // namespace brumelo
