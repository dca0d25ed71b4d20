/*
 * Drives the fixed expense entry screen through its widgets and checks what comes out: the form
 * state in the view model, the stored rows, the data version and the answer given on closing.
 * Those answers gather in one results list per test, so a test that opens several screens compares
 * them in closing order. The usual path is to open a screen, fill in category, amount and name,
 * then save by key or click and read the outcomes. Further tests cover editing, deletion, the day
 * picker and access by keyboard or screen reader.
 */
#include "features/fixed_expense/presentation/desktop_fixed_expense_entry_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "features/fixed_expense/presentation/day_picker_field.h"
#include "features/fixed_expense/presentation/day_picker_sheet.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_view_model.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_view_model.h"
#include "fixed_expense_screen_fixture.h"
#include "support/event_loop.h"
#include "support/reader_checks.h"
#include "theme/app_theme.h"
#include "support/tab_chain.h"
#include "widgets/message_bar.h"
#include "l10n/failure_text.h"

namespace brumelo {
namespace {

using test::nextTurn;
namespace fe = fixed_expense_entry;

class FixedExpenseEntryScreenTest : public test::FixedExpenseScreenTest {
 protected:
  // Without an id the screen adds a new expense, with one it edits that record. The screen is
  // shown and given one turn of the event loop before it is returned, and from then on form()
  // reads this screen.
  std::unique_ptr<DesktopFixedExpenseEntryScreen> open(std::optional<QString> id = std::nullopt) {
    auto screen = entryScreen(std::move(id));
    screen->resize(800, 900);
    screen->show();
    nextTurn();
    last_ = screen.get();
    return screen;
  }
  // The form of the screen opened last.
  const fe::Ready& form() { return std::get<fe::Ready>(last_->viewModel().state()); }
  // With no bar on screen the text is empty, so a missing message fails the comparison instead of
  // dereferencing null.
  static QString messageBarText(QWidget* screen) {
    MessageBar* bar = MessageBar::current(screen);
    return bar ? bar->text() : QString();
  }
  // Setting the index from code does not emit activated, which Qt keeps for choices made by the
  // user, so it is emitted by hand. An id missing from the list gives index -1.
  static void chooseCategory(DesktopFixedExpenseEntryScreen& screen, const QString& id) {
    QComboBox* box = screen.categoryBox();
    const int index = box->findData(id);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  // Types as the keyboard would, Korean included.
  static void type(QWidget* field, const QString& text) {
    // One event carries the whole text and no key code, so Hangul goes in without an input method
    // and the field gets a single insertion, however long the text.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
  }

 private:
  // Not owned: it points at the screen whose unique_ptr the test holds, so form() may be called
  // only while that screen is alive.
  DesktopFixedExpenseEntryScreen* last_ = nullptr;
};

TEST_F(FixedExpenseEntryScreenTest, ClosingAnswersWhetherAnyFieldWasEdited) {
  {
    auto screen = open();
    screen->findChild<QPushButton*>("closeButton")->click();
  }
  {
    auto screen = open();
    type(screen->nameEdit(), "x");
    QTest::keyClick(screen->nameEdit(), Qt::Key_Backspace);  // undone by hand: still a change
    QTest::keyClick(screen.get(), Qt::Key_Escape);
  }
  {
    auto screen = open();
    screen->exclusionBox()->click();
    screen->closeScreen();
    screen->closeScreen();  // a second close is not a second answer
  }
  // Three screens give three answers. Untouched gives false, typing and erasing "x" gives true
  // although the name is empty again, and the exclusion click gives a single true from two close
  // calls.
  EXPECT_EQ(results, (std::vector<bool>{false, true, true}));
}

TEST_F(FixedExpenseEntryScreenTest, BadInputKeepsSaveDisabledAndStoresNothing) {
  auto screen = open();
  EXPECT_EQ(screen->categoryBox()->currentIndex(), -1);
  EXPECT_EQ(screen->categoryBox()->placeholderText(), "Select (required)");
  EXPECT_EQ(screen->findChild<QLabel*>("amountPrefix")->text(), "₩ ");
  // Category and name are filled in first, so that in the loop the amount alone decides whether
  // saving is enabled.
  chooseCategory(*screen, "living");
  type(screen->nameEdit(), "월세");
  struct Case {
    QString amountText;
    qint64 amount;
    bool enabled;
  };
  // An amount that cannot be read becomes 0, while "-5" is read as -5 and still refused because it
  // is not positive. In "1,500" the comma is accepted as a separator, giving 1500.
  for (const Case& c : std::vector<Case>{
           {"12a", 0, false}, {"abc", 0, false}, {"0", 0, false}, {"-5", -5, false}, {"1,500", 1500, true}}) {
    screen->amountEdit()->clear();
    // Keys arrive one by one, so "12a" passes through "12" on the way. The form must fall back to
    // 0 and not keep the last readable amount.
    QTest::keyClicks(screen->amountEdit(), c.amountText);
    EXPECT_EQ(form().amount, c.amount) << c.amountText.toStdString();
    EXPECT_EQ(screen->amountEdit()->text(), c.amountText);  // the text stays as typed
    EXPECT_EQ(screen->saveButton()->isEnabled(), c.enabled) << c.amountText.toStdString();
  }
  // The amount still holds "1,500" from the last case, so the blank name alone disables saving
  // here.
  screen->nameEdit()->clear();
  type(screen->nameEdit(), "   ");
  EXPECT_FALSE(screen->saveButton()->isEnabled());
  QTest::keyClick(screen->nameEdit(), Qt::Key_Return);  // Enter does not get round the button
  EXPECT_TRUE(store().getAll().data().empty());
  EXPECT_TRUE(results.empty());
}

TEST_F(FixedExpenseEntryScreenTest, EnterSavesThenTheScreenRefreshesAndClosesWithTrue) {
  auto screen = open();
  EXPECT_EQ(screen->titleLabel()->text(), "Add Fixed Expense");
  EXPECT_EQ(screen->deleteButton(), nullptr);
  EXPECT_EQ(screen->saveButton()->text(), "Save");
  chooseCategory(*screen, "living");
  type(screen->amountEdit(), "500,000");
  type(screen->nameEdit(), "월세");
  type(screen->memoEdit(), "관리비 별도");
  // Read just before saving, so that the difference shows exactly one refresh for one save.
  const int version = dataVersion();
  QTest::keyClick(screen->memoEdit(), Qt::Key_Return);
  // No event loop turn comes between Enter and these checks, so the save, the refresh and the
  // closing answer must all be finished when the key press returns.
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(dataVersion(), version + 1);
  EXPECT_EQ(messageBarText(screen.get()), "Fixed expense registered");
  ASSERT_EQ(store().getAll().data().size(), 1u);
  EXPECT_EQ(store().getAll().data().front().amount, 500000);
  // The test never touches the exclusion box, so this is the value a new expense starts with.
  EXPECT_TRUE(store().getAll().data().front().isExcludedFromBudget);
}

// The box toggled by a screen reader (which emits no click) reaches the form and the saved row.
TEST_F(FixedExpenseEntryScreenTest, TheBoxToggledByAReaderIsSaved) {
  auto screen = open();
  chooseCategory(*screen, "living");
  type(screen->amountEdit(), "500,000");
  type(screen->nameEdit(), "월세");
  // The starting value is read instead of assumed, so the checks hold whichever way the box
  // begins.
  const bool excluded = form().isExcludedFromBudget;
  ASSERT_TRUE(test::toggleAsReader(screen->exclusionBox()));
  EXPECT_EQ(form().isExcludedFromBudget, !excluded);
  EXPECT_EQ(screen->exclusionBox()->isChecked(), !excluded);
  QTest::keyClick(screen->nameEdit(), Qt::Key_Return);
  ASSERT_EQ(store().getAll().data().size(), 1u);
  EXPECT_EQ(store().getAll().data().front().isExcludedFromBudget, !excluded);
}

// The day field is a button: Enter opens its picker, as Space does; the other fields save.
TEST_F(FixedExpenseEntryScreenTest, EnterOpensTheDayFieldAndSavesFromTheOtherFieldsThatAreNotText) {
  {
    auto screen = open();
    screen->dayField()->setFocus();
    QTest::keyClick(screen->dayField(), Qt::Key_Return);
    EXPECT_NE(screen->findChild<DayPickerSheet*>(), nullptr);
    EXPECT_TRUE(results.empty());
  }
  nextTurn();
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the two
  // lambdas would have different types and could not share one list.
  for (QWidget* (*field)(DesktopFixedExpenseEntryScreen&) :
       {+[](DesktopFixedExpenseEntryScreen& s) -> QWidget* { return s.categoryBox(); },
        +[](DesktopFixedExpenseEntryScreen& s) -> QWidget* { return s.exclusionBox(); }}) {
    {
      auto screen = open();
      chooseCategory(*screen, "living");
      type(screen->amountEdit(), "9900");
      type(screen->nameEdit(), "구독");
      QWidget* focused = field(*screen);
      focused->setFocus();
      QTest::keyClick(focused, Qt::Key_Return);
      EXPECT_EQ(screen->findChild<DayPickerSheet*>(), nullptr) << focused->objectName().toStdString();
    }
    nextTurn();  // the next screen gets a fresh form
  }
  // Only the two saves answered. The screen whose day field took Enter was destroyed without
  // closing, so it added nothing.
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_EQ(store().getAll().data().size(), 2u);
}

TEST_F(FixedExpenseEntryScreenTest, ASaveShowsItsProgressAndAFailureLeavesTheFormOpenWithTheMessage) {
  // Adding writes with an INSERT, so the save starts as usual and fails at the database.
  failWrites("INSERT");
  auto screen = open();
  chooseCategory(*screen, "living");
  type(screen->amountEdit(), "9900");
  type(screen->nameEdit(), "구독");
  QWidget* indicator = screen->findChild<QWidget*>("savingIndicator");
  std::vector<std::pair<bool, QString>> whileSaving;  // indicator shown, button text
  // By the time click() returns the save is over, so the busy look can only be caught from inside
  // a state change. The indicator is expected to be visible here already, which means the screen
  // has updated its widgets before this listener runs.
  screen->viewModel().addListener([&](const FixedExpenseEntryUiState&, const FixedExpenseEntryUiState& s) {
    const auto* ready = std::get_if<fe::Ready>(&s);
    if (ready && ready->isSaving) whileSaving.emplace_back(indicator->isVisible(), screen->saveButton()->text());
  });
  screen->saveButton()->click();
  // Exactly one busy state is expected, with the indicator shown and the button text emptied. The
  // checks after it make sure both are put back.
  EXPECT_EQ(whileSaving, (std::vector<std::pair<bool, QString>>{{true, ""}}));
  EXPECT_FALSE(indicator->isVisible());
  EXPECT_EQ(screen->saveButton()->text(), "Save");
  EXPECT_TRUE(screen->saveButton()->isEnabled());
  EXPECT_TRUE(screen->findChild<QFrame*>("errorBox")->isVisible());
  EXPECT_TRUE(screen->errorLabel()->text().startsWith("Failed to save fixed expense: "));
  EXPECT_TRUE(results.empty());
}

TEST_F(FixedExpenseEntryScreenTest, TabFollowsTheFormFromTopToBottom) {
  auto screen = open();
  chooseCategory(*screen, "living");
  type(screen->amountEdit(), "9900");
  type(screen->nameEdit(), "구독");  // the save button takes the focus only when enabled
  // Qt reports a focus widget only for the active window, and the walk below reads it after each
  // Tab.
  screen->activateWindow();
  nextTurn();
  screen->findChild<QWidget*>("closeButton")->setFocus(Qt::TabFocusReason);
  QList<QWidget*> visited;
  // Seven steps from the close button, one for each widget in the expected list, ending on save.
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget();
  }
  EXPECT_EQ(visited,
            (QList<QWidget*>{screen->dayField(), screen->categoryBox(), screen->amountEdit(), screen->nameEdit(),
                             screen->memoEdit(), screen->exclusionBox(), screen->saveButton()}));
}

TEST_F(FixedExpenseEntryScreenTest, EditShowsTheStoredValuesAndAGoneCategoryAsNoChoice) {
  const FixedExpense rent = stored("월세", 500000, 25, QStringLiteral("deleted-category"), true, false);
  auto screen = open(rent.id);
  EXPECT_EQ(screen->titleLabel()->text(), "Edit Fixed Expense");
  EXPECT_EQ(screen->saveButton()->text(), "Edit");
  EXPECT_EQ(screen->nameEdit()->text(), "월세");
  EXPECT_EQ(screen->amountEdit()->text(), "500000");
  EXPECT_EQ(screen->memoEdit()->text(), "");
  EXPECT_EQ(screen->dayField()->accessibleName(), "매월 25일");
  EXPECT_FALSE(screen->exclusionBox()->isChecked());
  EXPECT_FALSE(screen->findChild<QLabel*>("exclusionNote")->isVisible());
  // Name and amount are both filled in, so the category that no longer exists is what keeps saving
  // disabled until another is chosen.
  EXPECT_EQ(screen->categoryBox()->currentIndex(), -1);
  EXPECT_FALSE(screen->saveButton()->isEnabled());

  // An unknown id leads to an error message instead of an empty form that could be taken for a new
  // expense.
  auto missing = open(QStringLiteral("nobody"));
  EXPECT_EQ(missing->findChild<QLabel*>("entryErrorMessage")->text(), "Fixed expense not found");
}

TEST_F(FixedExpenseEntryScreenTest, DeletingWaitsForTheOutcomeAndReportsAFailureInsteadOfClosing) {
  const FixedExpense rent = stored("월세", 500000, 25);
  const FixedExpense gym = stored("헬스장", 60000, 5);

  auto screen = open(rent.id);
  // The single false declines the first question: the name is asked about, but the row stays and
  // the screen does not close. The two later calls go on to the deletion itself.
  answers = {false};
  test::runUntilFinished([&]() -> QCoro::Task<> { co_await screen->deleteWithConfirmation(); });
  EXPECT_EQ(askedAbout, QStringList({"월세"}));
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(store().getById(rent.id).data());

  // Deleting writes with an UPDATE, so blocking updates makes a confirmed deletion fail. The row
  // must survive and the screen stay open, with the cause in the message bar.
  failWrites("UPDATE");
  test::runUntilFinished([&]() -> QCoro::Task<> { co_await screen->deleteWithConfirmation(); });
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(messageBarText(screen.get()), failureCauseText(FailureCause::other));
  EXPECT_TRUE(store().getById(rent.id).data());

  // Lifts the block set by failWrites, whose trigger carries the blocked operation in its name, so
  // the same screen can try again after its failure.
  db().execute("DROP TRIGGER fail_UPDATE");
  const int version = dataVersion();
  test::runUntilFinished([&]() -> QCoro::Task<> { co_await screen->deleteWithConfirmation(); });
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(messageBarText(screen.get()), "Fixed expense deleted");
  EXPECT_EQ(dataVersion(), version + 1);
  EXPECT_FALSE(store().getById(rent.id).data());
  // The second expense shows that the deletion touched only the record on screen.
  const Result<std::vector<FixedExpense>> left = service().getAllFixedExpenses();
  ASSERT_EQ(left.data().size(), 1u);
  EXPECT_EQ(left.data().front().id, gym.id);
}

// A screen opened while the last one is still sliding out (it lives on for the animation) gets a
// form of its own: not the last one's saved state, nor the record it showed.
TEST_F(FixedExpenseEntryScreenTest, AScreenOpenedWhileTheLastOneLeavesHasItsOwnForm) {
  const FixedExpense rent = stored("월세", 500000, 25);
  const FixedExpense gym = stored("헬스장", 60000, 5);
  // Kept alive to the end of the test, so the saved screen and the newly opened ones exist side by
  // side.
  auto leaving = open(rent.id);
  leaving->nameEdit()->setText(QStringLiteral("월세 2"));
  // setText does not emit textEdited, which Qt keeps for edits by the user, so the new name is
  // also handed to the view model directly.
  leaving->viewModel().onIntent(fe::UpdateName{QStringLiteral("월세 2")});
  leaving->saveButton()->click();
  ASSERT_EQ(results, std::vector<bool>{true});
  ASSERT_TRUE(std::holds_alternative<fe::Saved>(leaving->viewModel().state()));

  auto added = open();
  // form() has moved on to the newly opened screen, and the missing id shows that it did not
  // inherit the rent record from the leaving one.
  EXPECT_EQ(form().editingFixedExpenseId, std::nullopt);
  EXPECT_EQ(added->nameEdit()->text(), "");
  EXPECT_TRUE(added->saveButton()->isVisibleTo(added.get()));
  auto edited = open(gym.id);
  EXPECT_EQ(form().editingFixedExpenseId, gym.id);
  EXPECT_EQ(edited->nameEdit()->text(), "헬스장");
  EXPECT_EQ(results, std::vector<bool>{true});  // neither new screen was closed by the old save
}

// A screen reader hears the days as a choice of one, each named with the day word.
TEST_F(FixedExpenseEntryScreenTest, TheDaysReadAsAChoiceOfOneNamedWithTheDayWord) {
  auto screen = open();
  screen->viewModel().onIntent(fe::SelectPaymentDay{10});
  DayPickerSheet* sheet = screen->dayField()->showDayPicker();
  // The first day, the chosen one and the last. Only 10 may report itself as checked.
  for (const int day : {1, 10, 31}) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(sheet->dayButton(day));
    EXPECT_EQ(face->role(), QAccessible::RadioButton) << day;
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Day ") + QString::number(day));  // the fixture is in English
    EXPECT_EQ(face->state().checked, day == 10) << day;
  }
}

TEST_F(FixedExpenseEntryScreenTest, TheDayPickerSetsTheDayOnlyWhenOneIsChosen) {
  auto screen = open();
  DayPickerField* field = screen->dayField();
  // Sets a known day through the view model, so the later checks do not depend on the day a new
  // form starts with.
  screen->viewModel().onIntent(fe::SelectPaymentDay{10});
  EXPECT_EQ(field->accessibleName(), "매월 10일");

  DayPickerSheet* sheet = field->showDayPicker();
  EXPECT_EQ(sheet->panel()->height(), DayPickerSheet::kPanelHeight);
  EXPECT_EQ(sheet->panel()->geometry().bottom(), screen->rect().bottom());
  EXPECT_TRUE(sheet->dayButton(10)->isChecked());
  EXPECT_FALSE(sheet->dayButton(11)->isChecked());
  EXPECT_EQ(sheet->dayButton(10)->width(), sheet->dayButton(10)->height());
  // Tab goes round the days; Esc closes the sheet alone and gives the keyboard back to the field.
  sheet->dayButton(31)->setFocus();
  // 31 is the last day, so Tab wraps round to 1 instead of leaving the sheet.
  QTest::keyClick(sheet->dayButton(31), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), sheet->dayButton(1));
  QTest::keyClick(sheet->dayButton(1), Qt::Key_Escape);
  nextTurn();
  EXPECT_EQ(screen->findChild<DayPickerSheet*>(), nullptr);
  EXPECT_EQ(form().paymentDay, 10);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(field->hasFocus());

  sheet = field->showDayPicker();
  // The panel sits at the bottom of the screen, so a point near the top left corner misses it and
  // lands on the backdrop.
  QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));  // the backdrop
  nextTurn();
  EXPECT_EQ(screen->findChild<DayPickerSheet*>(), nullptr);
  // The day was set to 10 by an intent and the sheet was dismissed twice, yet none of that counts
  // as an edit. Choosing a day in the sheet, as below, does.
  EXPECT_FALSE(screen->hasChanges());

  field->showDayPicker()->dayButton(31)->click();
  nextTurn();
  EXPECT_EQ(screen->findChild<DayPickerSheet*>(), nullptr);
  EXPECT_EQ(form().paymentDay, 31);
  EXPECT_EQ(field->accessibleName(), "매월 31일");
  EXPECT_TRUE(screen->hasChanges());

  // The day already chosen still counts as a choice and closes the sheet.
  sheet = field->showDayPicker();
  EXPECT_TRUE(sheet->dayButton(31)->isChecked());
  sheet->dayButton(31)->click();
  nextTurn();
  EXPECT_EQ(screen->findChild<DayPickerSheet*>(), nullptr);
  EXPECT_EQ(form().paymentDay, 31);

  // From the keyboard: down a week, right a day, Enter.
  sheet = field->showDayPicker();
  // Down adds seven and Right adds one: 10 becomes 17, then 18. The focus moves with each key, so
  // the next key goes to whichever day has it now.
  QTest::keyClick(sheet->dayButton(10), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), sheet->dayButton(18));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  nextTurn();
  EXPECT_EQ(screen->findChild<DayPickerSheet*>(), nullptr);
  EXPECT_EQ(form().paymentDay, 18);
}

TEST(DayPickerTest, ADayOutsideTheMonthIsShownButHighlightsNoCell) {
  QWidget window;
  window.resize(600, 500);
  // The window is the parent and deletes the field, so the test holds a plain pointer. Day 0
  // matches none of the cells 1 to 31, but the field still names it as stored.
  auto* field = new DayPickerField(0, {}, &window);
  window.show();
  EXPECT_EQ(field->accessibleName(), "매월 0일");
  DayPickerSheet* sheet = field->showDayPicker();
  for (int day = 1; day <= 31; ++day) EXPECT_FALSE(sheet->dayButton(day)->isChecked()) << day;
}

// Walked with the keyboard as a new user would: every stop is shown, named and shows the focus,
// in reading order.
TEST_F(FixedExpenseEntryScreenTest, TheKeyboardReachesEveryControlInReadingOrder) {
  // Applied before the screen opens, so the walk looks at widgets built under the light theme.
  AppTheme::apply(AppTheme::lightTheme());
  auto screen = open();
  test::showActive(screen.get());
  const test::TabWalk walk = test::walkTabChain(screen.get());
  // Joining the faults into one string makes a failure print all of them at once, where a check on
  // the count would give only a number.
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  // value(0) yields an empty name when the walk found no stops, so the check fails cleanly instead
  // of reading past the end.
  EXPECT_EQ(walk.names().value(0), "Close");
  EXPECT_TRUE(walk.stops.contains(screen->dayField()));
}

}  // namespace
}  // namespace brumelo
