// The entry screen driven as a user drives it, with the ledger checked after each action.
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

#include "core/currency/thousands_separator_input_formatter.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/expense/domain/installment_service.h"
#include "features/expense_entry/entry_screen_fixture.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/receipt/domain/duplicate_detection_service.h"
#include "support/log_capture.h"
#include "support/reader_checks.h"

namespace brumelo {
namespace {

using test::EntryScreenTest;
using test::nextTurn;

TEST_F(EntryScreenTest, FillAndSaveStoresTheRowAnnouncesItAndClosesWithTrue) {
  open();
  auto* saveButton = find<QPushButton>("saveButton");
  EXPECT_FALSE(saveButton->isEnabled());  // no amount, no category
  fillForm(QStringLiteral("12,000원"));
  EXPECT_TRUE(saveButton->isEnabled());
  const int version = dataVersion();
  // The dashboard was left on its second inner tab.
  auto& dashboard = container().read(dashboardViewModelProvider.notifier);
  ASSERT_TRUE(test::runUntil([&] { return dashboard.state().as<DashboardUiState::Loaded>() != nullptr; }));
  dashboard.onIntent(dashboard::ChangeTab{1});
  ASSERT_EQ(dashboard.state().as<DashboardUiState::Loaded>()->selectedTabIndex, 1);

  save();
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].amount, 12000);
  EXPECT_EQ(rows()[0].store, "Cafe");
  EXPECT_EQ(rows()[0].categoryId, "food");
  EXPECT_EQ(rows()[0].date, kDay.toMSecsSinceEpoch());
  EXPECT_EQ(result, QVariant(true));
  EXPECT_EQ(dataVersion(), version + 1);
  EXPECT_EQ(dashboard.state().as<DashboardUiState::Loaded>()->selectedTabIndex, 0);
  EXPECT_EQ(messageText(), "Expense saved");
  EXPECT_EQ(messageKind(), MessageBar::Kind::success);
}

TEST_F(EntryScreenTest, PastedAmountsAreReadByTheDigitRule) {
  open();
  struct Case {
    const char* typed;
    qint64 amount;
  };
  for (const Case c :
       {Case{"12,000원", 12000}, Case{"$ 1 500", 1500}, Case{"abc", 0}, Case{"99999999999999999999", 0}}) {
    auto* amount = find<QLineEdit>("amountField");
    amount->clear();
    typeInto("amountField", QString::fromUtf8(c.typed));
    EXPECT_EQ(ready()->amount, c.amount) << c.typed;
  }
  EXPECT_FALSE(find<QPushButton>("saveButton")->isEnabled());
}

TEST_F(EntryScreenTest, TheAmountFieldTakesWholeUnitsOnly) {
  open();
  auto* amount = find<QLineEdit>("amountField");
  typeInto("amountField", "12");
  typeInto("amountField", ".");  // refused: the ledger keeps whole units
  EXPECT_EQ(amount->text(), "12");
  EXPECT_EQ(ready()->amount, 12);
  amount->selectAll();
  amount->insert("12.50");  // a paste of a decimal amount leaves the field as it was
  EXPECT_EQ(amount->text(), "12");

  // The budget fields group their digits; "12.50" must not read as 1,250 there either.
  QLineEdit budget;
  ThousandsSeparatorInputFormatter::installOn(&budget);
  budget.insert("12.50");
  EXPECT_EQ(budget.text(), "");
}

TEST_F(EntryScreenTest, ADecimalTypedKeyByKeyEndsAtItsWholeUnitsInEveryCurrency) {
  // Keys typed one by one; a step is either text or one key pressed.
  struct Step {
    const char* text = nullptr;
    Qt::Key key = Qt::Key_unknown;
  };
  struct Case {
    std::vector<Step> steps;
    const char* shown;
    qint64 amount;
  };
  const std::vector<Case> cases = {
      {{{"12.50"}}, "12", 12},
      {{{"12..5"}}, "12", 12},
      {{{"12.50"}, {nullptr, Qt::Key_Backspace}, {"3"}}, "13", 13},  // a deletion ends the refusal
      {{{"12.5"}, {nullptr, Qt::Key_Left}, {"7"}}, "172", 172},      // so does a cursor move
      {{{"1.5,000"}}, "1,000", 1000},                                // and a key that is no digit
  };
  for (const char* currency : {"KRW", "JPY", "USD"}) {
    prefs_->setString(QStringLiteral("selected_currency"), QString::fromLatin1(currency));
    delete screen.data();  // it goes before the world it was built in
    restart();
    open();
    auto* amount = find<QLineEdit>("amountField");
    for (const Case& c : cases) {
      amount->clear();
      amount->setFocus();
      for (const Step& step : c.steps) {
        if (step.text) {
          QTest::keyClicks(amount, QString::fromLatin1(step.text));
        } else {
          QTest::keyClick(amount, step.key);
        }
      }
      EXPECT_EQ(amount->text(), c.shown) << currency << " " << c.steps.front().text;
      EXPECT_EQ(ready()->amount, c.amount) << currency << " " << c.steps.front().text;
    }
    amount->selectAll();
    amount->insert(QStringLiteral("12.50"));  // a paste with decimals is refused as a whole
    EXPECT_EQ(amount->text(), "1,000") << currency;
  }
}

TEST_F(EntryScreenTest, EnterInTheStoreFieldAndCtrlSSaveOnceEach) {
  const QString longStore = QString(1000, QLatin1Char('x')) + QStringLiteral("😀");
  open();
  fillForm(QStringLiteral("5000"), longStore);
  QTest::keyClick(find<QLineEdit>("storeField"), Qt::Key_Return);
  nextTurn();
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].store, longStore);  // stored as typed

  open();
  fillForm(QStringLiteral("7000"), QStringLiteral("Other shop"));
  QTest::keyClick(find<QLineEdit>("amountField"), Qt::Key_S, Qt::ControlModifier);
  nextTurn();
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(EntryScreenTest, DuplicateWarningCancelDismissAndSaveAnyway) {
  insert("Cafe", 12000);
  open();
  fillForm();

  save();
  EntryDialog* warning = dialog("duplicateWarningDialog");
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->findChild<QLabel*>() != nullptr);
  // While the warning is open, further saves are ignored: one save at a time.
  save();
  QTest::keyClick(find<QLineEdit>("storeField"), Qt::Key_Return);
  EXPECT_EQ(window.findChildren<EntryDialog*>("duplicateWarningDialog").size(), 1);
  press(warning, "Cancel");
  nextTurn();
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_FALSE(result);

  save();
  escape(dialog("duplicateWarningDialog"));
  nextTurn();
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_FALSE(result);

  save();
  press(dialog("duplicateWarningDialog"), "Save anyway");
  nextTurn();
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(result, QVariant(true));
}

TEST_F(EntryScreenTest, ADuplicateCheckThatThrowsIsLoggedAndTheSaveGoesOn) {
  restart({duplicateCheckProvider.overrideWithValue([](qint64, const QString&, double) -> DuplicateCheckResult {
    throw AppException(QStringLiteral("disk gone"));
  })});
  test::LogCapture log;
  open();
  fillForm();
  save();
  EXPECT_TRUE(log.contains("disk gone"));
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(result, QVariant(true));
}

TEST_F(EntryScreenTest, ViewAndEditModeNeverRunTheDuplicateCheck) {
  int checks = 0;
  restart({duplicateCheckProvider.overrideWithValue([&](qint64, const QString&, double) {
    ++checks;
    return DuplicateCheckResult::duplicate("x");
  })});
  const qint64 id = insert("Cafe", 12000);
  edit(id);
  find<QLineEdit>("amountField")->clear();
  typeInto("amountField", "15000");
  save();
  EXPECT_EQ(checks, 0);
  EXPECT_EQ(repository()->getById(id).data()->amount, 15000);
  EXPECT_EQ(messageText(), "Expense updated");
  EXPECT_EQ(result, QVariant(true));
}

// The installment chip opens the month choice: a reader hears a button that opens a dialog, never
// a check box, and never checked, whatever the dialog answered.
TEST_F(EntryScreenTest, TheInstallmentChipReadsAsAButtonThatOpensADialog) {
  open();
  fillForm(QStringLiteral("100000"));
  auto* chip = find<QPushButton>("installmentChip");
  chip->click();
  press(dialog("installmentPicker"), "Cancel");
  nextTurn();
  EXPECT_EQ(chip->text(), "Lump sum ▸");
  EXPECT_FALSE(chip->isChecked());
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(chip);
  EXPECT_EQ(face->role(), QAccessible::Button);
  EXPECT_FALSE(face->state().checkable);
  EXPECT_FALSE(face->state().checked);
  EXPECT_TRUE(face->state().hasPopup);
}

// The date picker's day grid reads its day as focused only while it has the focus, not while the
// focus is on Cancel or OK; the day chosen stays.
TEST_F(EntryScreenTest, TheDatePickersDayLetsGoOfTheFocusForItsButtons) {
  open();
  find<QPushButton>("dateButton")->click();
  EntryDialog* picker = dialog("datePicker");
  ASSERT_NE(picker, nullptr);
  auto* calendar = picker->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  const QDate chosen = calendar->selectedDate();
  auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_NE(days, nullptr);
  days->setFocus(Qt::TabFocusReason);
  nextTurn();
  QPushButton* ok = nullptr;
  for (QPushButton* b : picker->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("OK")) ok = b;
  }
  ASSERT_NE(ok, nullptr);
  ok->setFocus(Qt::TabFocusReason);
  nextTurn();
  test::TabWalk walk;
  walk.stops << days;
  EXPECT_EQ(test::focusedCellFaults(walk).join("\n").toStdString(), "");
  days->setFocus(Qt::BacktabFocusReason);
  nextTurn();
  EXPECT_TRUE(days->currentIndex().isValid());
  EXPECT_EQ(calendar->selectedDate(), chosen);
}

TEST_F(EntryScreenTest, SaveWithInstallmentsStoresTheSeries) {
  open();
  fillForm(QStringLiteral("100000"));
  find<QPushButton>("installmentChip")->click();
  EntryDialog* picker = dialog("installmentPicker");
  ASSERT_NE(picker, nullptr);
  picker->findChild<QPushButton*>("monthChip3")->click();
  press(picker, "OK");
  EXPECT_EQ(find<QPushButton>("installmentChip")->text(), "3 months ▸");
  save();
  std::vector<Expense> series = rows();
  ASSERT_EQ(series.size(), 3u);
  std::sort(series.begin(), series.end(), [](const Expense& a, const Expense& b) { return a.date < b.date; });
  EXPECT_EQ(series[0].amount, 33333);
  EXPECT_EQ(series[2].amount, 33334);
  EXPECT_EQ(result, QVariant(true));
}

TEST_F(EntryScreenTest, AFailureCarriedByTheSavedStateIsShownRed) {
  open();
  fillForm(QStringLiteral("9000"), QStringLiteral("Netflix"));
  find<QCheckBox>("fixedExpenseCheckBox")->click();
  db().execute("DROP TABLE fixed_expenses");  // the registration that comes with the save fails
  save();
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(messageKind(), MessageBar::Kind::failure);
  EXPECT_NE(messageText(), "Fixed expense registered");
  EXPECT_EQ(result, QVariant(true));
}

TEST_F(EntryScreenTest, ViewModeIsReadOnlyUntilAFieldIsClicked) {
  const qint64 id = insert("Cafe", 0);
  view(id);
  EXPECT_TRUE(screen->isReadOnly());
  EXPECT_EQ(find<QLineEdit>("amountField")->text(), "");  // an amount of 0 shows an empty field
  EXPECT_TRUE(find<QLineEdit>("storeField")->isReadOnly());
  QTest::mouseClick(find<QLineEdit>("storeField"), Qt::LeftButton);
  nextTurn();
  EXPECT_FALSE(screen->isReadOnly());
  EXPECT_FALSE(find<QLineEdit>("storeField")->isReadOnly());
  EXPECT_TRUE(find<QLineEdit>("storeField")->hasFocus());
  // Leaving without a change answers false.
  escape(find<QLineEdit>("storeField"));
  EXPECT_EQ(result, QVariant(false));
}

TEST_F(EntryScreenTest, TypingIntoAReadOnlyFieldStartsEditingWithThatKey) {
  view(insert("Cafe", 5000));
  auto* store = find<QLineEdit>("storeField");
  store->setFocus();
  store->end(false);
  QTest::keyClick(store, Qt::Key_Tab);  // moving through the form changes nothing
  EXPECT_TRUE(screen->isReadOnly());
  store->setFocus();
  QTest::keyClicks(store, "s");
  EXPECT_FALSE(screen->isReadOnly());
  EXPECT_EQ(store->text(), "Cafes");
  EXPECT_EQ(ready()->store, "Cafes");
}

// Focus starts where the user types, comes back from a dialog to what opened it, and so the
// screen's keys keep working without a click.
TEST_F(EntryScreenTest, TheKeyboardAloneAddsAnExpenseAcrossADialogAndLeavesAShownOne) {
  open();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(find<QLineEdit>("amountField")->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "300000");
  QTest::keyClick(find<QComboBox>("categoryDropdown"), Qt::Key_Down);
  ASSERT_FALSE(ready()->categoryId.isEmpty());
  auto* chip = find<QPushButton>("installmentChip");
  chip->setFocus();
  QTest::keyClick(chip, Qt::Key_Space);
  EntryDialog* picker = dialog("installmentPicker");
  ASSERT_NE(picker, nullptr);
  picker->findChild<QPushButton*>("monthChip3")->click();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(ready()->installmentMonths, 3);
  EXPECT_TRUE(chip->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  nextTurn();
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_EQ(result, QVariant(true));

  view(rows()[0].id.value());
  // Read-only, no field takes the first keys: the focus is on the first control, a button.
  QWidget* first = QApplication::focusWidget();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(screen->isAncestorOf(first));
  EXPECT_NE(qobject_cast<QAbstractButton*>(first), nullptr) << first->metaObject()->className();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(result, QVariant(false));
}

TEST_F(EntryScreenTest, EnterPressesTheFocusedButtonOnTheScreenAndInItsDialog) {
  view(insert("Cafe", 5000));
  QApplication::setActiveWindow(&window);
  find<QPushButton>("deleteButton")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_NE(dialog("deleteConfirmDialog"), nullptr);
  auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
  ASSERT_NE(focused, nullptr) << test::describeFocus();
  EXPECT_EQ(focused->text(), "Cancel");  // the safe answer first
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(result, QVariant(true));
}

TEST_F(EntryScreenTest, TheErrorViewClosesWithoutAnAnswer) {
  open({.viewExpenseId = 404});
  ASSERT_TRUE(test::runUntil([&] { return viewModel().state().as<ExpenseEntryUiState::Error>() != nullptr; }));
  EXPECT_EQ(find<QLabel>("errorViewText")->text(), "Expense not found");
  find<QPushButton>("errorCloseButton")->click();
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->isValid());
}

// A detail screen left open under a newer save (a second screen's, a pull's) saves none of its
// values over the row: it shows the row as it is now, says why in the error box, and stays.
TEST_F(EntryScreenTest, ASaveFromAFormReadBeforeTheRowChangedShowsTheRowAsItIsNow) {
  const qint64 id = insert(QStringLiteral("Cafe"), 12000);
  edit(id);
  Expense newer = repository()->getById(id).data().value();
  newer.amount = 50000;
  newer.memo = QStringLiteral("birthday");
  ASSERT_TRUE(repository()->update(newer).isSuccess());
  typeInto("storeField", QStringLiteral(" Latte"));
  save();
  const Expense stored = repository()->getById(id).data().value();
  EXPECT_EQ(stored.amount, 50000);
  EXPECT_EQ(stored.memo, QStringLiteral("birthday"));
  EXPECT_EQ(stored.store, QStringLiteral("Cafe"));
  EXPECT_EQ(find<QLineEdit>("amountField")->text(), QStringLiteral("50000"));  // as a first read shows it
  EXPECT_EQ(find<QLineEdit>("storeField")->text(), QStringLiteral("Cafe"));
  EXPECT_EQ(find<QPlainTextEdit>("memoField")->toPlainText(), QStringLiteral("birthday"));
  EXPECT_TRUE(find<QFrame>("errorBox")->isVisible());
  EXPECT_EQ(
      find<QLabel>("errorBoxText")->text(),
      QStringLiteral(
          "This expense was changed elsewhere in the meantime, so it was not saved. It now shows what is stored."));
  EXPECT_FALSE(result.has_value());  // still open
}

TEST_F(EntryScreenTest, DeletePlainRowAfterConfirmation) {
  const qint64 id = insert("Cafe", 3000);
  view(id);
  find<QPushButton>("deleteButton")->click();
  press(dialog("deleteConfirmDialog"), "Delete");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(messageText(), "Expense deleted");
  EXPECT_EQ(result, QVariant(true));
}

TEST_F(EntryScreenTest, AFailedDeleteIsShownRedAndTheScreenStays) {
  const qint64 id = insert("Cafe", 3000);
  view(id);
  db().execute("DROP TABLE expenses");
  find<QPushButton>("deleteButton")->click();
  press(dialog("deleteConfirmDialog"), "Delete");
  EXPECT_EQ(messageKind(), MessageBar::Kind::failure);
  EXPECT_FALSE(result);
  EXPECT_TRUE(find<QPushButton>("deleteButton")->isEnabled());
}

class EntryScreenSeriesTest : public EntryScreenTest {
 protected:
  // Three monthly rows of 33,333 / 33,333 / 33,334, the first dated kDay; their ids in order.
  std::vector<qint64> series() {
    insertSeries();
    std::vector<Expense> all = rows();
    std::sort(all.begin(), all.end(), [](const Expense& a, const Expense& b) { return a.date < b.date; });
    std::vector<qint64> ids;
    for (const Expense& e : all) ids.push_back(*e.id);
    return ids;
  }
};

TEST_F(EntryScreenSeriesTest, DeletingARowOfASeriesDeletesTheWholeGroup) {
  const auto ids = series();
  view(ids[2]);
  find<QPushButton>("deleteButton")->click();
  EntryDialog* confirm = dialog("installmentDeleteDialog");
  ASSERT_NE(confirm, nullptr);
  press(confirm, "Delete all");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(messageText(), "3 installment expenses deleted");
  EXPECT_EQ(result, QVariant(true));
}

TEST_F(EntryScreenSeriesTest, TheMonthsOfAStoredSeriesCannotBeChangedOnlyDeleted) {
  const auto ids = series();
  edit(ids[0]);
  find<QPushButton>("installmentChip")->click();
  EntryDialog* blocked = dialog("installmentEditBlockedDialog");
  ASSERT_NE(blocked, nullptr);
  press(blocked, "Delete");
  EXPECT_NE(dialog("installmentDeleteDialog"), nullptr);
}

TEST_F(EntryScreenSeriesTest, EarlyPayoffFoldsTheLaterRowsIntoThisOne) {
  const auto ids = series();
  view(ids[0]);
  auto* payOff = find<QPushButton>("payOffChip");
  ASSERT_TRUE(payOff->isVisible());
  payOff->click();
  press(dialog("earlyPayoffDialog"), "Complete payment");
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].amount, 100000);
  EXPECT_EQ(messageText(), "Payment completed (100,000원, 2 deleted)");
  EXPECT_EQ(result, QVariant(true));

  // The last installment offers no payoff; a middle one whose later rows are gone reports it.
  db().execute("DELETE FROM expenses");
  const auto again = series();
  view(again[2]);
  EXPECT_FALSE(find<QPushButton>("payOffChip")->isVisible());
  db().execute("UPDATE expenses SET deleted_at = '2026-03-01T00:00:00.000' WHERE id = ?", {again[2]});
  view(again[1]);
  find<QPushButton>("payOffChip")->click();
  EXPECT_EQ(messageText(), "Unable to retrieve payoff information");
  EXPECT_FALSE(result);
}

class EntryScreenFixedTest : public EntryScreenTest {
 protected:
  std::shared_ptr<FixedExpenseService> fixedService() { return container().read(fixedExpenseServiceProvider); }
  // A row dated kDay (March) linked to a new fixed expense; the fixed expense's id.
  QString linkedRow(qint64& rowId) {
    FixedExpenseService::AddArgs args;
    args.name = "Rent";
    args.amount = 500000;
    args.paymentDay = 10;
    const QString fixedId = fixedService()->addFixedExpense(args).data().id;
    Expense e;
    e.store = "Rent";
    e.amount = 500000;
    e.categoryId = "living";
    e.date = kDay.toMSecsSinceEpoch();
    e.isFixedExpense = true;
    e.fixedExpenseId = fixedId;
    rowId = repository()->save(e).data();
    return fixedId;
  }
};

TEST_F(EntryScreenFixedTest, CancelThisMonthOnlyDeletesTheRowThenSkipsItsMonth) {
  qint64 row = 0;
  const QString fixedId = linkedRow(row);
  view(row);
  find<QPushButton>("deleteButton")->click();
  press(dialog("fixedExpenseDeleteDialog"), "Cancel this month only");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(fixedService()->getFixedExpense(fixedId).data()->skippedMonths, QList<int>{202603});
  EXPECT_EQ(messageText(), "This month's fixed expense canceled");
  EXPECT_EQ(result, QVariant(true));
}

TEST_F(EntryScreenFixedTest, DeleteCompletelyTakesTheFixedExpenseAlong) {
  qint64 row = 0;
  const QString fixedId = linkedRow(row);
  view(row);
  QApplication::setActiveWindow(&window);
  find<QPushButton>("deleteButton")->click();
  // Both answers delete: Enter on the opened dialog takes neither.
  auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
  ASSERT_NE(focused, nullptr) << test::describeFocus();
  EXPECT_EQ(focused->text(), "Cancel");
  press(dialog("fixedExpenseDeleteDialog"), "Delete completely");
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(fixedService()->getFixedExpense(fixedId).data());
  EXPECT_EQ(messageText(), "Fixed expense permanently deleted");
}

// Either answer is one change: when the fixed expense's part fails the row stays too, the screen
// says so in red and stays open.
TEST_F(EntryScreenFixedTest, ALinkedDeleteWhoseFixedExpenseWriteFailsChangesNothing) {
  for (const char* answer : {"Delete completely", "Cancel this month only"}) {
    SCOPED_TRACE(answer);
    qint64 row = 0;
    const QString fixedId = linkedRow(row);
    const FixedExpense fixedBefore = *fixedService()->getFixedExpense(fixedId).data();
    db().execute(
        "CREATE TRIGGER fail BEFORE UPDATE ON fixed_expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    view(row);
    const int version = dataVersion();
    find<QPushButton>("deleteButton")->click();
    press(dialog("fixedExpenseDeleteDialog"), answer);
    EXPECT_EQ(messageKind(), MessageBar::Kind::failure);
    EXPECT_FALSE(result);
    EXPECT_EQ(dataVersion(), version);
    db().execute("DROP TRIGGER fail");
    EXPECT_TRUE(repository()->getById(row).data().has_value());
    EXPECT_EQ(*fixedService()->getFixedExpense(fixedId).data(), fixedBefore);
  }
}

TEST_F(EntryScreenFixedTest, AFlaggedRowWithoutALinkGetsThePlainConfirmation) {
  Expense e;
  e.store = "Gym";
  e.amount = 50000;
  e.categoryId = "living";
  e.date = kDay.toMSecsSinceEpoch();
  e.isFixedExpense = true;
  view(repository()->save(e).data());
  find<QPushButton>("deleteButton")->click();
  EXPECT_EQ(dialog("fixedExpenseDeleteDialog"), nullptr);
  EXPECT_NE(dialog("deleteConfirmDialog"), nullptr);
}

// The listener opens the unlink warning once per rise of its request, and the exclusion
// confirmation on every state that still asks; a dismissed confirmation asks again.
TEST_F(EntryScreenFixedTest, LinkedRowDialogsFollowTheViewModelsRequests) {
  qint64 row = 0;
  linkedRow(row);
  edit(row);
  auto* fixedBox = find<QCheckBox>("fixedExpenseCheckBox");
  fixedBox->click();
  ASSERT_NE(dialog("unlinkFixedExpenseWarningDialog"), nullptr);
  typeInto("storeField", "!");  // a further state with the request still up opens no second one
  EXPECT_EQ(window.findChildren<EntryDialog*>("unlinkFixedExpenseWarningDialog").size(), 1);
  press(dialog("unlinkFixedExpenseWarningDialog"), "Cancel");
  EXPECT_FALSE(ready()->showUnlinkFixedExpenseWarning);
  EXPECT_TRUE(ready()->registerAsFixedExpense);
  fixedBox->click();
  press(dialog("unlinkFixedExpenseWarningDialog"), "OK");
  EXPECT_FALSE(ready()->registerAsFixedExpense);

  find<QCheckBox>("excludedCheckBox")->click();
  EntryDialog* confirm = dialog("budgetExclusionConfirmDialog");
  ASSERT_NE(confirm, nullptr);
  escape(confirm);
  nextTurn();
  EXPECT_TRUE(ready()->showBudgetExclusionDialog);  // nothing was sent
  EXPECT_FALSE(find<QCheckBox>("excludedCheckBox")->isChecked());
  typeInto("storeField", "?");
  press(dialog("budgetExclusionConfirmDialog"), "OK");
  EXPECT_TRUE(ready()->isExcludedFromBudget);
  EXPECT_TRUE(find<QCheckBox>("excludedCheckBox")->isChecked());
}

// The unlink warning left by Esc or by a click beside its card answers as Cancel does: the
// switch stays on, and the next click on it asks again.
TEST_F(EntryScreenFixedTest, TheUnlinkWarningLeftWithoutAnAnswerLetsTheBoxAskAgain) {
  qint64 row = 0;
  linkedRow(row);
  view(row);
  auto* fixedBox = find<QCheckBox>("fixedExpenseCheckBox");
  QTest::mouseClick(find<QLineEdit>("storeField"), Qt::LeftButton);  // starts editing
  nextTurn();
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Esc" : "click beside");
    fixedBox->click();
    EntryDialog* warning = dialog("unlinkFixedExpenseWarningDialog");
    ASSERT_NE(warning, nullptr);
    if (byEscape) {
      escape(warning);
    } else {
      QTest::mouseClick(warning, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    }
    nextTurn();
    EXPECT_EQ(dialog("unlinkFixedExpenseWarningDialog"), nullptr);
    EXPECT_FALSE(ready()->showUnlinkFixedExpenseWarning);
    EXPECT_TRUE(ready()->registerAsFixedExpense);
    EXPECT_TRUE(fixedBox->isChecked());
  }
  fixedBox->click();
  press(dialog("unlinkFixedExpenseWarningDialog"), "OK");
  EXPECT_FALSE(ready()->registerAsFixedExpense);
  EXPECT_FALSE(fixedBox->isChecked());
}

TEST_F(EntryScreenFixedTest, AnEditedLinkedRowShowsTheChangeNoticeAndClosesAfterIt) {
  qint64 row = 0;
  linkedRow(row);
  edit(row);
  find<QLineEdit>("amountField")->clear();
  typeInto("amountField", "550000");
  save();
  EntryDialog* notice = dialog("fixedExpenseChangeDialog");
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(result);
  press(notice, "OK");
  EXPECT_EQ(result, QVariant(true));
}

}  // namespace
}  // namespace brumelo
