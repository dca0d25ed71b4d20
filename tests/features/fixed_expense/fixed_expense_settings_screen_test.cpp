/*
 * Drives the desktop settings screen as a user does, with clicks, keys and a screen reader's
 * toggle, over a test ledger. Rows are usually stored first, then the screen is opened, acted on
 * and given a turn of the event loop before the checks, which look at the widgets and, where it
 * matters, at the ledger. Confirmations, entry-screen answers and closings pass through members of
 * the base fixture, which tests set before acting and read afterwards.
 */
#include "features/fixed_expense/presentation/desktop_fixed_expense_settings_screen.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/currency/currency_providers.h"
#include "features/fixed_expense/presentation/fixed_expense_list_tile.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_view_model.h"
#include "fixed_expense_screen_fixture.h"
#include "support/event_loop.h"
#include "support/look_checks.h"
#include "support/reader_checks.h"
#include "theme/app_theme.h"
#include "support/tab_chain.h"
#include "widgets/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/swipeable_delete_item.h"
#include "widgets/toggle_switch.h"
#include "l10n/failure_text.h"

namespace brumelo {
namespace {

using test::nextTurn;

class FixedExpenseSettingsScreenTest : public test::FixedExpenseScreenTest {
 protected:
  // The screen is shown because Qt reports children of a hidden window as not visible, which would
  // defeat the visibility checks. The caller owns the screen, and its tiles die with it.
  std::unique_ptr<DesktopFixedExpenseSettingsScreen> open() {
    auto screen = settingsScreen();
    screen->resize(900, 700);
    screen->show();
    nextTurn();
    return screen;
  }
  // Returns null when no row has the name, which the deletion test relies on. Tests look a tile up
  // again after each change, as a pointer kept across a rebuilt list would dangle.
  static FixedExpenseListTile* tileNamed(DesktopFixedExpenseSettingsScreen& screen, const QString& name) {
    for (FixedExpenseListTile* tile : screen.tiles()) {
      if (tile->fixedExpense().name == name) return tile;
    }
    return nullptr;
  }
  // No message bar reads as an empty text, so a missing message fails the comparison instead of
  // crashing the test.
  static QString messageBarText(QWidget* screen) {
    MessageBar* bar = MessageBar::current(screen);
    return bar ? bar->text() : QString();
  }
  // Uses the same formatter the screen is given, so expected amounts do not depend on a currency
  // written into the tests.
  QString money(qint64 amount) { return container().read(currencyFormatterProvider).format(amount); }
};

TEST_F(FixedExpenseSettingsScreenTest, ListsByPaymentDayWithPausedExcludedAndUncategorisedRows) {
  stored("월세", 500000, 15, QStringLiteral("living"));
  // Paused and excluded, with a category id that matches no category. It has to show as
  // uncategorised, just like the next row, which has no category at all.
  stored("신문", 20000, 1, QStringLiteral("deleted-category"), false, true);
  stored("보험", 80000, 15, std::nullopt);
  auto screen = open();

  QStringList bands;
  for (QLabel* band : screen->dayBands()) bands << band->text();
  EXPECT_EQ(bands, QStringList({"매월 1일", "매월 15일"}));
  QStringList rows;
  for (FixedExpenseListTile* tile : screen->tiles()) rows << tile->fixedExpense().name;
  // Days ascend, and within day 15 the row stored last comes first.
  EXPECT_EQ(rows, QStringList({"신문", "보험", "월세"}));
  EXPECT_EQ(screen->swipeItems().front()->key(), "fixed_expense_" + screen->tiles().front()->fixedExpense().id);
  // 500000 + 80000; the paused 20000 is left out.
  EXPECT_EQ(screen->totalLabel()->text(), money(580000));

  FixedExpenseListTile* paused = tileNamed(*screen, "신문");
  EXPECT_TRUE(paused->nameLabel()->font().strikeOut());
  EXPECT_TRUE(test::drawsLineAcrossText(paused->nameLabel()));  // the strike reaches the screen
  EXPECT_FALSE(paused->activeSwitch()->isChecked());
  EXPECT_EQ(paused->categoryLabel()->toolTip(), "Uncategorized");  // the label elides what does not fit
  ASSERT_NE(paused->badge(), nullptr);
  EXPECT_EQ(paused->badge()->text(), "Exclude from total");
  EXPECT_EQ(tileNamed(*screen, "보험")->categoryLabel()->toolTip(), "Uncategorized");
  FixedExpenseListTile* rent = tileNamed(*screen, "월세");
  EXPECT_FALSE(rent->nameLabel()->font().strikeOut());
  EXPECT_FALSE(test::drawsLineAcrossText(rent->nameLabel()));
  EXPECT_TRUE(rent->activeSwitch()->isChecked());
  EXPECT_EQ(rent->badge(), nullptr);
  // A row with room shows its whole amount.
  auto* amount = rent->findChild<ElidedLabel*>("tileAmount");
  // Eliding to the label's own width returns the text unchanged only if it fits, so this fails
  // when the amount is cut short.
  EXPECT_EQ(amount->fontMetrics().elidedText(amount->text(), Qt::ElideRight, amount->width()), money(500000));
  EXPECT_NE(rent->categoryLabel()->toolTip(), "Uncategorized");
}

TEST_F(FixedExpenseSettingsScreenTest, TheSwitchPausesWithAMessageOnceAndLowersTheTotal) {
  stored("헬스장", 60000, 5);
  stored("월세", 500000, 25);
  auto screen = open();
  tileNamed(*screen, "헬스장")->activeSwitch()->click();
  nextTurn();
  EXPECT_EQ(messageBarText(screen.get()), "헬스장 자동 등록이 해제되었습니다");
  // The total drops from 560000 to 500000, while the paused row stays in the list, struck through.
  EXPECT_EQ(screen->totalLabel()->text(), money(500000));
  EXPECT_TRUE(tileNamed(*screen, "헬스장")->nameLabel()->font().strikeOut());
  EXPECT_TRUE(test::drawsLineAcrossText(tileNamed(*screen, "헬스장")->nameLabel()));
  EXPECT_TRUE(screen->hasChanges());
  // Shown once: the message is cleared from the state after it was put up.
  const auto& state = screen->viewModel().state();
  EXPECT_FALSE(std::get<fixed_expense_settings::Loaded>(state).successMessage);
}

// The switch toggled by a screen reader (which emits no click) pauses the row as a click does.
TEST_F(FixedExpenseSettingsScreenTest, TheSwitchToggledByAReaderPausesTheRow) {
  stored("헬스장", 60000, 5);
  auto screen = open();
  ASSERT_TRUE(test::toggleAsReader(tileNamed(*screen, "헬스장")->activeSwitch()));
  nextTurn();
  EXPECT_EQ(messageBarText(screen.get()), "헬스장 자동 등록이 해제되었습니다");
  // Read from the ledger, so a switch that merely moves on the screen does not pass.
  EXPECT_FALSE(store().getAll().data().front().isActive);
  EXPECT_FALSE(tileNamed(*screen, "헬스장")->activeSwitch()->isChecked());
}

// A write the ledger refuses leaves the row as stored (the switch goes back, the swiped row comes
// back) and the message bar says why in the user's language.
TEST_F(FixedExpenseSettingsScreenTest, AFailedSwitchOrDeleteKeepsTheRowAsStoredAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(FixedExpenseListTile*)> act;
    QString message;
  };
  // Taken in the language the fixture made active, the same one the screen writes its message in.
  const QString cause = failureCauseText(FailureCause::other);
  const std::vector<Case> cases{
      {"switch", [](FixedExpenseListTile* tile) { tile->activeSwitch()->click(); },
       "Automatic registration could not be changed. " + cause},
      {"delete", [](FixedExpenseListTile* tile) { tile->deleteButton()->click(); }, cause},
  };
  stored("헬스장", 60000, 5);
  // Refusing updates is enough for both cases, since a deletion also runs an UPDATE. It comes
  // after the row is stored and stays in force for the whole loop.
  failWrites("UPDATE");
  for (const Case& c : cases) {
    // A new screen for each case, so the message bar and the change flag of the previous one
    // cannot satisfy the checks.
    auto screen = open();
    // No answers are queued, so the delete case is confirmed with yes and gets as far as the
    // write.
    c.act(tileNamed(*screen, "헬스장"));
    nextTurn();
    ASSERT_NE(tileNamed(*screen, "헬스장"), nullptr) << c.what;
    EXPECT_TRUE(tileNamed(*screen, "헬스장")->activeSwitch()->isChecked()) << c.what;
    MessageBar* bar = MessageBar::current(screen.get());
    ASSERT_NE(bar, nullptr) << c.what;
    EXPECT_EQ(bar->text(), c.message) << c.what;
    EXPECT_EQ(bar->kind(), MessageBar::Kind::failure) << c.what;
    EXPECT_FALSE(screen->hasChanges()) << c.what;
  }
  // Opened once more to read the row from the ledger. The temporary screen lives until the end of
  // the statement, so the tile is still valid when its id is read.
  EXPECT_TRUE(store().getById(tileNamed(*open(), "헬스장")->fixedExpense().id).data()->isActive);
}

TEST_F(FixedExpenseSettingsScreenTest, EveryWayOfDeletingAsksFirstAndACancelKeepsTheRow) {
  stored("월세", 500000, 25);
  stored("헬스장", 60000, 5);
  auto screen = open();

  // Used in order: the Delete key is answered with no, the button with a dismissed dialog. Neither
  // may delete.
  answers = {false, std::nullopt};
  FixedExpenseListTile* gym = tileNamed(*screen, "헬스장");
  gym->setFocus();
  QTest::keyClick(gym, Qt::Key_Delete);
  nextTurn();
  tileNamed(*screen, "헬스장")->deleteButton()->click();
  nextTurn();
  // Two entries show that both ways of deleting asked before doing anything.
  EXPECT_EQ(askedAbout, QStringList({"헬스장", "헬스장"}));
  EXPECT_EQ(screen->tiles().size(), 2u);
  EXPECT_FALSE(screen->hasChanges());

  answers = {true};
  tileNamed(*screen, "헬스장")->deleteButton()->click();
  nextTurn();
  EXPECT_EQ(screen->tiles().size(), 1u);
  EXPECT_EQ(tileNamed(*screen, "헬스장"), nullptr);
  EXPECT_EQ(messageBarText(screen.get()), "Fixed expense deleted");
  EXPECT_TRUE(screen->hasChanges());
}

TEST_F(FixedExpenseSettingsScreenTest, LeavingRefreshesOnlyAfterAChange) {
  struct Case {
    const char* what;
    std::function<void(DesktopFixedExpenseSettingsScreen&)> act;
    // How far the expense data version must move on leaving: 1 after a change, 0 otherwise.
    int versionGrowth;
  };
  const std::vector<Case> cases{
      {"only looked", [](auto&) {}, 0},
      {"paused one", [](auto& s) { s.tiles().front()->activeSwitch()->click(); }, 1},
      {"entry answered true",
       [this](auto& s) {
         entryAnswer = true;
         QTest::keyClick(s.tiles().front(), Qt::Key_Return);
       },
       1},
      {"entry answered false",
       [this](auto& s) {
         entryAnswer = false;
         s.addButton()->click();
       },
       0},
      {"entry dismissed",
       [this](auto& s) {
         // An invalid QVariant stands for an entry screen closed without an answer; it must count
         // as no change, like false.
         entryAnswer = QVariant();
         s.addButton()->click();
       },
       0},
  };
  const FixedExpense rent = stored("월세", 500000, 25);
  for (const Case& c : cases) {
    auto screen = open();
    c.act(*screen);
    nextTurn();
    // Read after the action, so only what leaving adds is counted.
    const int before = dataVersion();
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(closed, 1) << c.what;
    EXPECT_EQ(dataVersion() - before, c.versionGrowth) << c.what;
    // The counter belongs to the fixture and outlives each screen, so it starts again from 0 for
    // the next case.
    closed = 0;
  }
  // Return on a row opens that record for editing, while the add button opens an empty entry. The
  // first two cases open nothing.
  EXPECT_EQ(opened, QStringList({"/fixed-expense/edit/" + rent.id, "/fixed-expense/add", "/fixed-expense/add"}));
}

TEST_F(FixedExpenseSettingsScreenTest, TabGoesDownTheRowsAndEndsOnTheAddButton) {
  stored("월세", 500000, 25);
  stored("헬스장", 60000, 5);
  auto screen = open();
  // QApplication::focusWidget() is null unless a window of the application is active, and the loop
  // below sends its keys there.
  screen->activateWindow();
  nextTurn();
  QWidget* back = screen->findChild<QWidget*>("backButton");
  back->setFocus(Qt::TabFocusReason);
  QList<QWidget*> visited;
  // Seven stops: two rows with three each (the row, its delete button, its switch), then the add
  // button.
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget();
  }
  // 헬스장 (day 5), then 월세; a row's delete button shows while the row has the focus.
  const std::vector<FixedExpenseListTile*> rows = screen->tiles();
  EXPECT_EQ(visited, (QList<QWidget*>{rows[0], rows[0]->deleteButton(), rows[0]->activeSwitch(), rows[1],
                                      rows[1]->deleteButton(), rows[1]->activeSwitch(), screen->addButton()}));
}

TEST_F(FixedExpenseSettingsScreenTest, EmptyAndErrorStates) {
  auto screen = open();
  EXPECT_EQ(screen->totalLabel()->text(), money(0));
  EXPECT_TRUE(screen->findChild<QWidget*>("emptyState")->isVisible());
  EXPECT_EQ(screen->findChild<QLabel*>("emptyHint")->text(), "+ 버튼을 눌러 추가하세요");
  EXPECT_TRUE(screen->addButton()->isVisible());

  stored("월세", 500000, 25);
  // Makes the list unreadable by renaming its table; the ALTER TABLE below gives the name back
  // before the retry.
  breakList();
  // The load finishes within the call, so the error state can be checked without a turn of the
  // event loop.
  screen->viewModel().onIntent(fixed_expense_settings::LoadFixedExpenses{});
  EXPECT_TRUE(screen->errorMessage()->isVisible());
  EXPECT_EQ(screen->errorMessage()->text(), failureCauseText(FailureCause::other));
  EXPECT_FALSE(screen->addButton()->isVisible());
  db().execute("ALTER TABLE fixed_expenses_gone RENAME TO fixed_expenses");
  screen->findChild<QPushButton*>("retryButton")->click();
  // The row stored while the screen was open shows up with the retry, which also brings the add
  // button back.
  EXPECT_EQ(screen->tiles().size(), 1u);
  EXPECT_TRUE(screen->addButton()->isVisible());
}

// Walked with the keyboard as a new user would: every stop is shown, named and shows the focus,
// in reading order.
TEST_F(FixedExpenseSettingsScreenTest, TheKeyboardReachesEveryControlInReadingOrder) {
  AppTheme::apply(AppTheme::lightTheme());
  stored("월세", 500000, 15, QStringLiteral("living"));
  stored("신문", 20000, 1, QStringLiteral("living"));
  auto screen = open();
  test::showActive(screen.get());
  const test::TabWalk walk = test::walkTabChain(screen.get());
  // Joined into one text, so a failure prints every fault at once.
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  EXPECT_EQ(walk.names().value(0), "Back");
  for (FixedExpenseListTile* tile : screen->tiles()) EXPECT_TRUE(walk.stops.contains(tile));
}

}  // namespace
}  // namespace brumelo
