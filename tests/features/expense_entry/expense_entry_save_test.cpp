/*
 * Drives the expense entry view model with intents against a real ledger and checks both the state
 * it ends in and the rows left in the database. A test builds a view model with viewModel(), feeds
 * it through send() or sendAll(), then reads the outcome with form() or saved() and the stored
 * data with row(), stored() or fixedExpense(). View models made in one test share the ledger, so
 * what one block writes is there for the next. Failures are made with SQL triggers or a dropped
 * table, set up before the intent that has to fail.
 */
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/installment_service.h"
#include "features/expense_entry/presentation/expense_amount_text.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/fixed_expense/domain/linked_expense_operations.h"
#include "services/analytics_service.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"
#include "support/scoped_app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/failure_text.h"

namespace brumelo {
namespace {

namespace ee = expense_entry;
using Ready = ExpenseEntryUiState::Ready;
using Saved = ExpenseEntryUiState::Saved;
using Created = FixedExpenseChangeInfo::Created;

// The default clock reading, 14 March 2026. The expected registration months further down are
// worked out from it, so moving it to another month changes those numbers.
const QDateTime kSaveNow = calendar::localDateTime(2026, 3, 14, 9, 30);

class ExpenseEntrySaveTest : public test::LedgerTest {
 protected:
  // Both repositories come from the same container that viewModel() uses, so a check reads the
  // very ledger the view model wrote to.
  std::shared_ptr<ExpenseRepository> expenses() { return container().read(expenseRepositoryProvider); }
  std::shared_ptr<FixedExpenseRepository> fixedExpenses() { return container().read(fixedExpenseRepositoryProvider); }

  // A view model over the real ledger whose clock reads `now`; its one category is "식비".
  std::unique_ptr<ExpenseEntryViewModel> viewModel(QDateTime now = kSaveNow) {
    // `now` is captured by value, so the clock stands still for the life of the view model, and
    // both services and the view model agree on the current month.
    Clock clock = [now] { return now; };
    auto fixedService = std::make_shared<FixedExpenseService>(fixedExpenses(), expenses(), nullptr, clock);
    auto installments = std::make_shared<InstallmentService>(expenses(), clock);
    // The coroutine lambda captures nothing and builds its list in its own frame, so there is no
    // reference that could dangle if it is resumed later.
    auto loader = []() -> QCoro::Task<std::vector<Category>> {
      Category food;
      food.id = "food";
      food.name = "식비";
      co_return std::vector<Category>{food};
    };
    // Each call replaces the analytics service but leaves `events` alone, so events from several
    // view models of one test pile up in the same list. The reporter captures `this`, which works
    // because the fixture outlives the view models of its test body.
    analytics = std::make_shared<AnalyticsService>();
    analytics->setReporter([this](const QString& event, const QVariantMap& parameters) {
      events.push_back({event, parameters});
    });
    auto linked =
        std::make_shared<LinkedExpenseOperations>(container().read(databaseHelperProvider), expenses(), fixedService);
    return std::make_unique<ExpenseEntryViewModel>(expenses(), fixedService, installments, loader, clock, analytics,
                                                   linked);
  }

  // Drives the event loop until the intent's task has finished, so a caller can look at the state
  // or the ledger on the next line. `intent` is a by-value parameter because the lambda refers to
  // it until then.
  static void send(ExpenseEntryViewModel& vm, ExpenseEntryIntent intent) {
    test::runUntilFinished([&] { return vm.onIntent(intent); });
  }
  // Intents run strictly one after another: a save at the end of the list sees the fields set by
  // the ones before it, and a load at the start is complete before the first edit.
  static void sendAll(ExpenseEntryViewModel& vm, const std::vector<ExpenseEntryIntent>& intents) {
    for (const ExpenseEntryIntent& intent : intents) send(vm, intent);
  }
  // Gives the form the view model now shows. In another state it records a failure with the
  // state's text and hands back an empty form, so the test goes on without following a null
  // pointer. The reference points into the view model's state, so read it before sending the next
  // intent.
  static const Ready& form(const ExpenseEntryViewModel& vm) {
    const Ready* ready = vm.state().as<Ready>();
    EXPECT_NE(ready, nullptr) << vm.state().toString().toStdString();
    static const Ready none;
    return ready ? *ready : none;
  }
  // Counterpart of form() for a finished save, returned as a copy. EXPECT is used because gtest's
  // ASSERT macros can't be used in a function that returns a value.
  static Saved saved(const ExpenseEntryViewModel& vm) {
    const Saved* s = vm.state().as<Saved>();
    EXPECT_NE(s, nullptr) << vm.state().toString().toStdString();
    return s ? *s : Saved{};
  }

  std::vector<Expense> stored() { return expenses()->getAll().data(); }
  // value() throws when no row has this id, which ends the test as a failure; check has_value()
  // instead where absence is a possible answer.
  Expense row(qint64 id) { return expenses()->getById(id).data().value(); }
  FixedExpense fixedExpense(const QString& id) { return fixedExpenses()->getById(id).data().value(); }

  qint64 storeExpense(Expense e) { return expenses()->save(e).data(); }
  // The id is left unset, so take it from storeExpense(). Tests lean on these values: the 2nd of
  // March becomes payment day 2, and the memo "bread" shows whether a group update touched it.
  Expense plain(QString store = "Bakery", double amount = 12000) {
    Expense e;
    e.store = std::move(store);
    e.amount = amount;
    e.categoryId = "food";
    e.date = calendar::localDateTime(2026, 3, 2, 8).toMSecsSinceEpoch();
    e.memo = "bread";
    return e;
  }
  // A stored three-month series of 30001: 10000, 10000 and 10001; the group id is "group-1".
  std::vector<qint64> storeSeries() {
    std::vector<Expense> rows;
    for (int n = 1; n <= 3; ++n) {
      Expense e = plain("Laptop", n == 3 ? 10001 : 10000);
      // 2 + n gives March, April and May 2026 for n = 1, 2 and 3. The returned ids follow the
      // order of the rows, so ids[0] is the first month and ids[2] the one with 10001.
      e.date = calendar::localDateTime(2026, 2 + n, 2, 8).toMSecsSinceEpoch();
      e.isInstallment = true;
      e.installmentMonths = 3;
      e.installmentCurrent = n;
      e.installmentGroupId = "group-1";
      rows.push_back(e);
    }
    return expenses()->saveAll(rows).data();
  }
  // A fixed expense and one expense linked to it.
  std::pair<QString, qint64> storeLinked() {
    // The fixed expense is saved first, and its id is then written on the row. Both hold 12000,
    // which lets a test tell which of the two a later amount change reached.
    const FixedExpense fixed = FixedExpense::create({.name = "Rent", .amount = 12000, .paymentDay = 2}, 0);
    EXPECT_TRUE(fixedExpenses()->save(fixed).isSuccess());
    Expense e = plain("Rent");
    e.isFixedExpense = true;
    e.fixedExpenseId = fixed.id;
    return {fixed.id, storeExpense(e)};
  }

  std::shared_ptr<AnalyticsService> analytics;
  // Event names with their parameters in the order of arrival. Nothing empties the list between
  // view models; a test that needs a fresh count clears it.
  std::vector<std::pair<QString, QVariantMap>> events;
};

TEST_F(ExpenseEntrySaveTest, SavesOneRowWithEverythingTheFormHolds) {
  auto vm = viewModel();
  const QDateTime date = calendar::localDateTime(2026, 3, 10, 12, 5);
  const std::vector<PurchaseItem> items{{.name = "tea", .quantity = 2, .unitPrice = 1500, .totalPrice = 3000}};
  // The intents before SaveExpense only fill the form, and the checks then compare the stored row
  // field by field, so a value lost on the way shows up by name.
  sendAll(*vm, {ee::UpdateAmount{amountFromText("12,000.50")}, ee::UpdateStore{"Cafe"}, ee::SelectCategory{"food"},
                ee::SelectDate{date}, ee::UpdateMemo{"note"}, ee::SetPurchaseItems{items},
                ee::SetInputSource{ExpenseInputSource::scan, QString("cafe")}, ee::ToggleExcludedFromBudget{true},
                ee::SaveExpense{}});

  ASSERT_EQ(stored().size(), 1u);
  const Expense e = stored().front();
  // The result carries the id the database gave the row and the entry's own date, not the clock's
  // 14 March.
  EXPECT_EQ(saved(*vm), (Saved{*e.id, date, std::nullopt}));
  EXPECT_EQ(e.amount, 12000);  // the cents after the point are not part of the amount
  EXPECT_EQ(e.store, "Cafe");
  EXPECT_EQ(e.date, date.toMSecsSinceEpoch());
  EXPECT_EQ(e.memo, "note");
  EXPECT_EQ(e.items, items);
  EXPECT_EQ(e.inputSource, ExpenseInputSource::scan);
  EXPECT_EQ(e.aiSuggestedCategoryId, "cafe");
  EXPECT_TRUE(e.isExcludedFromBudget);
  EXPECT_FALSE(e.isFixedExpense || e.isInstallment || e.fixedExpenseId);

  // A single-row save reports one event. The series test below expects none, so the two kinds of
  // save differ here.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "expense_saved");
  EXPECT_EQ(events[0].second.value("input_source"), "scan");
  EXPECT_EQ(events[0].second.value("has_items"), true);
}

// With no store typed, the row takes the name of the chosen category. "food" is in the loader's
// list and gives "식비"; "unknown" is not, so the name falls back to "Other" and the save still goes
// through. The entry source is not set either and is stored as manual.
TEST_F(ExpenseEntrySaveTest, AnEmptyStoreIsNamedAfterTheCategoryElseOther) {
  for (const QString categoryId : {"food", "unknown"}) {
    auto vm = viewModel();
    sendAll(*vm, {ee::UpdateAmount{500}, ee::SelectCategory{categoryId}, ee::SaveExpense{}});
    const qint64 id = saved(*vm).savedExpenseId;
    EXPECT_EQ(row(id).store, categoryId == "food" ? "식비" : "Other");
    EXPECT_EQ(row(id).inputSource, ExpenseInputSource::manual);
  }
}

TEST_F(ExpenseEntrySaveTest, RefusedAmountsWriteNothing) {
  const struct {
    qint64 amount;
    const char* what;
  } cases[] = {
      {0, "zero"},
      {-5, "negative"},
      {amountFromText("99999999999999999999"), "beyond 64 bits"},
      {amountFromText("abc"), "not a number"},
  };
  for (const auto& c : cases) {
    auto vm = viewModel();
    // Three months are selected so that the refusal is also shown to come before any series is
    // made.
    sendAll(*vm, {ee::UpdateAmount{c.amount}, ee::SelectCategory{"food"}, ee::SelectInstallment{3}, ee::SaveExpense{}});
    EXPECT_EQ(form(*vm).errorMessage, "Please enter an amount") << c.what;
    EXPECT_FALSE(form(*vm).isSaving);
  }
  // The same for an update.
  const qint64 id = storeExpense(plain());
  auto edit = viewModel();
  sendAll(*edit, {ee::LoadExpenseForEdit{id}, ee::UpdateAmount{0}, ee::UpdateExpense{}});
  EXPECT_EQ(form(*edit).errorMessage, "Please enter an amount");
  EXPECT_EQ(row(id).amount, 12000);
  // The one row is the one stored directly above, so this count also proves that none of the four
  // refused saves wrote anything.
  EXPECT_EQ(stored().size(), 1u);

  auto unknown = viewModel();
  send(*unknown, ee::LoadExpenseForEdit{4040});
  // A missing row replaces the form with the error state, so there is no Ready to read and form()
  // would fail here.
  EXPECT_EQ(unknown->state(), ExpenseEntryUiState::error("Expense not found"));
  EXPECT_TRUE(events.empty());
}

TEST_F(ExpenseEntrySaveTest, SavesASeriesWithTheRemainderLastAndDatesClampedAcrossTheYear) {
  auto vm = viewModel();
  // The 30th is chosen because February lacks it, November so that the series crosses the year
  // end, and the odd time to show that hours, minutes and seconds carry over to each month.
  const QDateTime first = calendar::localDateTime(2025, 11, 30, 14, 30, 20);
  sendAll(*vm, {ee::UpdateAmount{10000}, ee::UpdateStore{"Laptop"}, ee::SelectCategory{"food"}, ee::SelectDate{first},
                ee::UpdateMemo{"note"}, ee::SetInputSource{ExpenseInputSource::scan, QString("cafe")},
                ee::ToggleExcludedFromBudget{true}, ee::SelectInstallment{4}, ee::SaveExpense{}});

  std::vector<Expense> rows = stored();
  ASSERT_EQ(rows.size(), 4u);
  // Sorting by date makes the index equal to the month number less one, so the checks don't depend
  // on the order stored() returns.
  std::sort(rows.begin(), rows.end(), [](const Expense& a, const Expense& b) { return a.date < b.date; });
  EXPECT_EQ(saved(*vm), (Saved{*rows[0].id, first, std::nullopt}));
  // Each date is counted from the first one: 30 January stays the 30th, and only February 2026 is
  // cut to the 28th.
  const QDate dates[] = {{2025, 11, 30}, {2025, 12, 30}, {2026, 1, 30}, {2026, 2, 28}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const Expense& e = rows[i];
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(e.date), QDateTime(dates[i], QTime(14, 30, 20))) << i;
    // 10000 over 4 months leaves no remainder, so the rows are equal; the uneven split is tested
    // below.
    EXPECT_EQ(e.amount, 2500);
    EXPECT_EQ(e.installmentCurrent, static_cast<int>(i) + 1);
    EXPECT_EQ(e.installmentGroupId, rows[0].installmentGroupId);
    EXPECT_EQ(e.memo, "note");
    // The purchase as a whole: each month keeps the exclusion and where the entry came from.
    EXPECT_TRUE(e.isExcludedFromBudget);
    EXPECT_EQ(e.inputSource, ExpenseInputSource::scan);
    EXPECT_EQ(e.aiSuggestedCategoryId, "cafe");
  }
  EXPECT_TRUE(events.empty());

  auto uneven = viewModel();
  sendAll(*uneven, {ee::UpdateAmount{10000}, ee::SelectCategory{"food"}, ee::SelectInstallment{3}, ee::SaveExpense{}});
  std::vector<double> split;
  // The result is kept in a named variable so that it lives through the loop; looping over data()
  // of a temporary could leave the range pointing into a destroyed object.
  const Result<std::vector<Expense>> series =
      expenses()->getByInstallmentGroupId(*row(saved(*uneven).savedExpenseId).installmentGroupId);
  for (const Expense& e : series.data()) {
    split.push_back(e.amount);
  }
  // 10000 / 3 is 3333 with 1 left over, and that 1 goes to the last month: 3333 + 3333 + 3334 =
  // 10000. The comparison also fixes that the group is returned in month order.
  EXPECT_EQ(split, (std::vector<double>{3333, 3333, 3334}));
}

TEST_F(ExpenseEntrySaveTest, ASeriesWhoseThirdInsertFailsLeavesNoRows) {
  // The trigger lets months 1 and 2 in and aborts on month 3. An empty table afterwards therefore
  // means that the two earlier inserts were rolled back with it.
  db().execute(
      "CREATE TRIGGER third_fails BEFORE INSERT ON expenses WHEN NEW.installment_current = 3 "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  auto vm = viewModel();
  sendAll(*vm, {ee::UpdateAmount{9000}, ee::SelectCategory{"food"}, ee::SelectInstallment{3}, ee::SaveExpense{}});
  EXPECT_TRUE(form(*vm).errorMessage.value_or("").startsWith("Failed to save expenses in batch: "))
      << form(*vm).errorMessage.value_or("").toStdString();
  // The trigger's abort is no cause a user can act on: the general sentence, not its SQL text.
  EXPECT_EQ(form(*vm).errorMessage, "Failed to save expenses in batch: " + failureCauseText(FailureCause::other));
  EXPECT_FALSE(form(*vm).isSaving);
  EXPECT_EQ(form(*vm).store, "식비");  // the form keeps the name the row would have had
  EXPECT_TRUE(stored().empty());
}

// In these cases the last registered month is the later of the entry's month and the month before
// the clock's, and registration starts one month after it. With the clock in March 2026, an entry
// of 15 March gives 202603 and 202604, while one of 10 January gives 202602 and 202603, so
// February is not filled in afterwards. The third case crosses the year: 202512 is followed by
// 202601.
TEST_F(ExpenseEntrySaveTest, RegistersAFixedExpenseFromTheEntry) {
  const struct {
    QDateTime now;
    QDate entry;
    int lastRegisteredMonth;
    int startYearMonth;
  } cases[] = {
      {kSaveNow, {2026, 3, 15}, 202603, 202604},
      {kSaveNow, {2026, 1, 10}, 202602, 202603},
      {calendar::localDateTime(2026, 1, 5, 9), {2025, 12, 20}, 202512, 202601},
  };
  for (const auto& c : cases) {
    auto vm = viewModel(c.now);
    const QDateTime date(c.entry, QTime(9, 0));
    // The spaces around the name are deliberate: the row keeps the text as typed, while the fixed
    // expense and the reported change hold the trimmed "Netflix".
    sendAll(*vm, {ee::UpdateAmount{17000}, ee::UpdateStore{" Netflix "}, ee::SelectCategory{"food"},
                  ee::SelectDate{date}, ee::ToggleRegisterAsFixedExpense{true}, ee::SaveExpense{}});
    const Saved s = saved(*vm);
    EXPECT_EQ(s.fixedExpenseChange, FixedExpenseChangeInfo(Created{"Netflix", 17000, c.entry.day(), c.startYearMonth}));
    EXPECT_EQ(s.failureMessage, std::nullopt);
    const Expense e = row(s.savedExpenseId);
    EXPECT_EQ(e.store, " Netflix ");
    EXPECT_TRUE(e.isFixedExpense);
    ASSERT_TRUE(e.fixedExpenseId);
    const FixedExpense fixed = fixedExpense(*e.fixedExpenseId);
    EXPECT_EQ(fixed.name, "Netflix");
    EXPECT_EQ(fixed.paymentDay, c.entry.day());
    EXPECT_EQ(fixed.lastRegisteredMonth, c.lastRegisteredMonth) << c.entry.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(fixed.isExcludedFromBudget);  // the entry's switch was off
  }
}

// On a new entry the expense matters more than its registration: the save still ends in Saved,
// with the reason in failureMessage, and the row carries no link or flag that would point at a
// fixed expense that was never stored. An edit behaves differently, as the rollback tests further
// down show.
TEST_F(ExpenseEntrySaveTest, AFailedRegistrationReachesTheScreenAndLeavesAnOrdinaryRow) {
  // Only the table of fixed expenses goes, so the write of the row itself can still succeed.
  db().execute("DROP TABLE fixed_expenses");
  auto vm = viewModel();
  sendAll(*vm, {ee::UpdateAmount{17000}, ee::UpdateStore{"Netflix"}, ee::SelectCategory{"food"},
                ee::ToggleRegisterAsFixedExpense{true}, ee::SaveExpense{}});
  const Saved s = saved(*vm);
  EXPECT_EQ(s.fixedExpenseChange, std::nullopt);
  ASSERT_TRUE(s.failureMessage);
  EXPECT_FALSE(s.failureMessage->isEmpty());
  const Expense e = row(s.savedExpenseId);
  EXPECT_FALSE(e.isFixedExpense);
  EXPECT_EQ(e.fixedExpenseId, std::nullopt);
}

// The blocks work on the same linked row and build on each other: memo, amount, exclusion, then
// unlinking. The last one has to stay last, since the others need the link.
TEST_F(ExpenseEntrySaveTest, UpdatesOfALinkedRowReportWhatChangedAndCarryTheExclusion) {
  auto [fixedId, id] = storeLinked();
  {
    auto vm = viewModel();
    sendAll(*vm, {ee::LoadExpenseForEdit{id}, ee::UpdateMemo{"new memo"}, ee::UpdateExpense{}});
    // The memo is not among the fields a change report covers (store, amount, date, category), so
    // the result has no fixedExpenseChange.
    EXPECT_EQ(saved(*vm), (Saved{id, QDateTime::fromMSecsSinceEpoch(plain().date), std::nullopt}));
    EXPECT_EQ(row(id).memo, "new memo");
    EXPECT_EQ(events.back().second.value("is_fixed"), true);
  }
  {
    auto vm = viewModel();
    sendAll(*vm, {ee::LoadExpenseForEdit{id}, ee::UpdateAmount{15000}, ee::UpdateExpense{}});
    // The flags stand for store, amount, date and category. Going from 12000 to 15000 sets the
    // second one only.
    EXPECT_EQ(saved(*vm).fixedExpenseChange,
              FixedExpenseChangeInfo(FixedExpenseChangeInfo::FieldsChanged{"Rent", false, true, false, false}));
    EXPECT_EQ(row(id).fixedExpenseId, fixedId);
    EXPECT_EQ(fixedExpense(fixedId).amount, 12000);  // the fixed expense itself stays
  }
  {
    // A sibling row, and a month stamp and a skipped month written after the form was loaded.
    Expense sibling = plain("Rent");
    // Only the id is set on the sibling, not its isFixedExpense flag, so the id is what the
    // exclusion follows to reach it.
    sibling.fixedExpenseId = fixedId;
    const qint64 siblingId = storeExpense(sibling);
    auto vm = viewModel();
    // On a linked row the switch needs the confirming intent as well, since the new value spreads
    // to the fixed expense and its other rows.
    sendAll(*vm, {ee::LoadExpenseForEdit{id}, ee::ToggleExcludedFromBudget{true}, ee::ConfirmBudgetExclusionChange{}});
    // Written between loading the form and saving it. If the save wrote back a fixed expense read
    // earlier, the skipped month 202605 and the stamp 202603 would be lost; the checks below show
    // that both survive next to the new exclusion.
    const FixedExpense meanwhile =
        fixedExpense(fixedId).addSkippedMonth(2026, 5).copyWith({.lastRegisteredMonth = std::optional<int>(202603)});
    ASSERT_TRUE(fixedExpenses()->update(meanwhile).isSuccess());
    send(*vm, ee::UpdateExpense{});
    ASSERT_TRUE(vm->state().as<Saved>());
    const FixedExpense after = fixedExpense(fixedId);
    EXPECT_TRUE(after.isExcludedFromBudget);
    EXPECT_EQ(after.skippedMonths, QList<int>{202605});
    EXPECT_EQ(after.lastRegisteredMonth, 202603);
    EXPECT_TRUE(row(id).isExcludedFromBudget);
    EXPECT_TRUE(row(siblingId).isExcludedFromBudget);
  }
  {
    auto vm = viewModel();
    sendAll(*vm, {ee::LoadExpenseForEdit{id}, ee::ToggleRegisterAsFixedExpense{false}, ee::ConfirmUnlinkFixedExpense{},
                  ee::UpdateExpense{}});
    EXPECT_EQ(saved(*vm).fixedExpenseChange, std::nullopt);
    EXPECT_FALSE(row(id).isFixedExpense);
    EXPECT_EQ(row(id).fixedExpenseId, std::nullopt);
    // Unlinking clears the flag and the id on the row but leaves the fixed expense in place.
    EXPECT_TRUE(fixedExpenses()->getById(fixedId).data().has_value());
  }
}

// The row, its fixed expense and the exclusion change together or not at all. The memo is edited
// too, so comparing the whole row would show a half-done update even if the exclusion itself had
// been held back.
TEST_F(ExpenseEntrySaveTest, AnExclusionThatCannotBeCarriedOverLeavesTheRowAsItWas) {
  auto [fixedId, id] = storeLinked();
  const Expense before = row(id);
  auto vm = viewModel();
  sendAll(*vm, {ee::LoadExpenseForEdit{id}, ee::UpdateMemo{"new memo"}, ee::ToggleExcludedFromBudget{true},
                ee::ConfirmBudgetExclusionChange{}});
  // Set up after the form is ready and just before the save, so the only thing that meets the
  // trigger is the update under test.
  db().execute("CREATE TRIGGER fail BEFORE UPDATE ON fixed_expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  // The capture begins here so that the log line found below comes from the failing save and not
  // from loading or editing.
  test::LogCapture logs;
  send(*vm, ee::UpdateExpense{});
  ASSERT_FALSE(vm->state().as<Saved>());
  EXPECT_FALSE(form(*vm).isSaving);
  EXPECT_TRUE(form(*vm).errorMessage.has_value());
  EXPECT_TRUE(logs.contains("[LinkedExpense]"));
  EXPECT_EQ(row(id), before);
  EXPECT_FALSE(fixedExpense(fixedId).isExcludedFromBudget);
}

// The stored row is dated 2 March, so payment day 2 comes from its date. Its own month counts as
// registered, and the next one is 202604.
TEST_F(ExpenseEntrySaveTest, TurningTheSwitchOnWhileEditingRegistersAndLinks) {
  const qint64 id = storeExpense(plain("Gym"));
  auto vm = viewModel();
  sendAll(*vm, {ee::LoadExpenseForEdit{id}, ee::ToggleRegisterAsFixedExpense{true}, ee::UpdateExpense{}});
  EXPECT_EQ(saved(*vm).fixedExpenseChange, FixedExpenseChangeInfo(Created{"Gym", 12000, 2, 202604}));
  const Expense e = row(id);
  EXPECT_TRUE(e.isFixedExpense);
  ASSERT_TRUE(e.fixedExpenseId);
  EXPECT_EQ(fixedExpense(*e.fixedExpenseId).name, "Gym");
}

TEST_F(ExpenseEntrySaveTest, TurningTheSwitchOnWhileEditingStoresNothingWhenTheRowCannotBeWritten) {
  const qint64 id = storeExpense(plain("Gym"));
  const Expense before = row(id);
  auto vm = viewModel();
  sendAll(*vm, {ee::LoadExpenseForEdit{id}, ee::UpdateMemo{"monthly"}, ee::ToggleRegisterAsFixedExpense{true}});
  // The fixed expense is written first; the row's own write after it fails.
  db().execute("CREATE TRIGGER fail BEFORE UPDATE ON expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  test::LogCapture logs;
  send(*vm, ee::UpdateExpense{});
  ASSERT_FALSE(vm->state().as<Saved>());
  EXPECT_FALSE(form(*vm).isSaving);
  ASSERT_TRUE(form(*vm).errorMessage.has_value());
  // Only the end of the message is compared: it has to be the general cause text, while the
  // wording before it is left open.
  EXPECT_TRUE(form(*vm).errorMessage->endsWith(failureCauseText(FailureCause::other)))
      << form(*vm).errorMessage->toStdString();
  EXPECT_TRUE(logs.contains("[LinkedExpense]"));
  EXPECT_EQ(row(id), before);
  EXPECT_TRUE(fixedExpenses()->getAll().data().empty());  // no fixed expense left to register alone
}

TEST_F(ExpenseEntrySaveTest, SingleRowUpdatesKeepTheRowWhatItIs) {
  const qint64 id = storeExpense(plain());
  auto vm = viewModel();
  send(*vm, ee::LoadExpenseForEdit{id});
  // Months forced onto the form of a plain row still make no installment without a series.
  vm->setState(form(*vm).copyWith({.memo = QString(), .installmentMonths = std::optional<int>(3)}));
  send(*vm, ee::UpdateExpense{});
  ASSERT_TRUE(vm->state().as<Saved>()) << vm->state().toString().toStdString();
  const Expense e = row(id);
  EXPECT_EQ(e.memo, std::nullopt);  // the emptied memo is cleared
  EXPECT_FALSE(e.isInstallment);
  EXPECT_EQ(e.installmentMonths, std::nullopt);
}

TEST_F(ExpenseEntrySaveTest, UpdateOfARowDeletedMeanwhileWritesNothingAndSaysWhy) {
  const test::ScopedAppLanguage language;
  // The sentence compared below is the English one, so the language is set here instead of relying
  // on the one the test run starts with.
  AppLocalizations::setActive(QLocale(QStringLiteral("en")));
  const qint64 id = storeExpense(plain());
  auto vm = viewModel();
  send(*vm, ee::LoadExpenseForEdit{id});
  ASSERT_TRUE(expenses()->remove(id).isSuccess());  // a sync deleted it while the form was open
  sendAll(*vm, {ee::UpdateAmount{13000}, ee::UpdateExpense{}});
  EXPECT_EQ(form(*vm).errorMessage, "This expense was deleted in the meantime, so it cannot be saved.");
  EXPECT_EQ(form(*vm).amount, 13000);  // what the user typed stays
  EXPECT_FALSE(form(*vm).isSaving);
  // The update must not bring the deleted row back as a new one.
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(events.empty());
}

// A form left open over a row that another screen, a pull or a payoff changed since it read the
// row writes none of its stale values: it shows the row as stored now and says why. Saved again,
// the form that now holds the fresh row writes.
TEST_F(ExpenseEntrySaveTest, AFormReadBeforeTheRowChangedWritesNothingOverIt) {
  const test::ScopedAppLanguage language;
  struct Case {
    const char* name;
    const char* language;
    // Changes the stored row behind the open form. Both versions leave amount 50000 and memo
    // "gift", so the checks in the loop serve both cases.
    std::function<void(qint64 id)> changeMeanwhile;
    QString sentence;
  };
  const std::vector<Case> cases{
      {"another screen's edit", "ko",
       [this](qint64 id) {
         // A failed ASSERT in a lambda leaves only the lambda; the loop goes on, and its check for
         // 50000 then fails as well.
         ASSERT_TRUE(expenses()->update(row(id).copyWith({.amount = 50000.0, .memo = QString("gift")})).isSuccess());
       },
       "그사이 다른 곳에서 이 지출이 바뀌어 저장하지 않았습니다. 지금 저장된 내용을 보여 드립니다."},
      {"a pull's row", "ja",
       [this](qint64 id) {
         // A pull stores the other device's row with that device's time.
         db().execute(
             "UPDATE expenses SET amount = 50000, memo = 'gift', updated_at = '2026-03-14T09:00:00.000' "
             "WHERE id = ?",
             {id});
       },
       "この支出はその間に別の場所で変更されたため、保存しませんでした。現在の内容を表示しています。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The save that ends a case may report an event, which would otherwise count against the next
    // case's check that a refused save reports none.
    events.clear();
    AppLocalizations::setActive(QLocale(QString::fromLatin1(c.language)));
    const qint64 id = storeExpense(plain());
    auto stale = viewModel();
    send(*stale, ee::LoadExpenseForEdit{id});
    c.changeMeanwhile(id);
    // The store name typed here is lost on purpose: after the refusal the form shows "Bakery" from
    // the stored row, not "Old bakery".
    sendAll(*stale, {ee::UpdateStore{"Old bakery"}, ee::UpdateExpense{}});
    EXPECT_EQ(row(id).amount, 50000);
    EXPECT_EQ(row(id).memo, "gift");
    EXPECT_EQ(row(id).store, "Bakery");
    // Bound to the state after the refusal and not used once the next intents have been sent,
    // which replace that state.
    const Ready& shown = form(*stale);
    EXPECT_EQ(shown.errorMessage, c.sentence);
    EXPECT_EQ(shown.amount, 50000);
    EXPECT_EQ(shown.memo, "gift");
    EXPECT_EQ(shown.store, "Bakery");
    EXPECT_FALSE(shown.isSaving);
    EXPECT_TRUE(events.empty());

    // The same form saves now because the refusal reloaded it. The amount stays 50000, which shows
    // that the write starts from the fresh row and not from the first load.
    sendAll(*stale, {ee::UpdateStore{"New bakery"}, ee::UpdateExpense{}});
    ASSERT_TRUE(stale->state().as<Saved>()) << stale->state().toString().toStdString();
    EXPECT_EQ(row(id).store, "New bakery");
    EXPECT_EQ(row(id).amount, 50000);
    ASSERT_TRUE(expenses()->remove(id).isSuccess());
  }
}

// The early payoff of a 100,000 purchase, made on one screen, is never rewritten by the screen
// left open on the series' first row: neither its save nor a second payoff goes through.
TEST_F(ExpenseEntrySaveTest, APaidOffRowIsNotRewrittenFromAFormReadBeforeThePayoff) {
  const test::ScopedAppLanguage language;
  AppLocalizations::setActive(QLocale(QStringLiteral("en")));
  std::vector<Expense> rows;
  for (int n = 1; n <= 3; ++n) {
    // 33333 + 33333 + 33334 = 100000, the sum the first row has to hold after the payoff.
    Expense e = plain("Laptop", n == 3 ? 33334 : 33333);
    e.isInstallment = true;
    e.installmentMonths = 3;
    e.installmentCurrent = n;
    e.installmentGroupId = "group-p";
    rows.push_back(e);
  }
  const std::vector<qint64> ids = expenses()->saveAll(rows).data();
  // Both view models load the row before the payoff, so afterwards the first of them holds 33333
  // while the ledger holds 100000.
  auto stale = viewModel();
  send(*stale, ee::LoadExpenseForEdit{ids[0]});
  auto payer = viewModel();
  send(*payer, ee::LoadExpenseForEdit{ids[0]});
  // A form that still matches its row gives no refusal; the payoff is made only after this check.
  ASSERT_EQ(payer->refusalOfStaleForm(), std::nullopt);
  ASSERT_TRUE(payer->completeEarlyPayoff(1, "group-p").isSuccess());
  ASSERT_EQ(row(ids[0]).amount, 100000);

  // The check does more than answer: it also reloads the form, which is why the amount and the
  // payoff flag below are already the stored ones.
  EXPECT_EQ(stale->refusalOfStaleForm(),
            "This expense was changed elsewhere in the meantime, so it was not saved. It now shows what is stored.");
  EXPECT_EQ(form(*stale).amount, 100000);
  EXPECT_TRUE(form(*stale).isEarlyPayoff);

  // A third form, loaded after the payoff and made stale by a memo change, covers the save path.
  // It is refused before the scope question is asked, so no answer to a dialog could spread its
  // values over the series.
  auto staleSave = viewModel();
  send(*staleSave, ee::LoadExpenseForEdit{ids[0]});
  ASSERT_TRUE(expenses()->update(row(ids[0]).copyWith({.memo = QString("paid")})).isSuccess());
  sendAll(*staleSave, {ee::UpdateStore{"Laptop!"}, ee::UpdateExpense{}});
  EXPECT_EQ(row(ids[0]).amount, 100000);
  EXPECT_EQ(row(ids[0]).store, "Laptop");
  EXPECT_TRUE(row(ids[0]).isEarlyPayoff);
  EXPECT_FALSE(form(*staleSave).showInstallmentScopeDialog);
}

TEST_F(ExpenseEntrySaveTest, EditOfASeriesRowAsksTheScopeAndAppliesTheAnswer) {
  {
    const std::vector<qint64> ids = storeSeries();
    auto vm = viewModel();
    sendAll(*vm,
            {ee::LoadExpenseForEdit{ids[1]}, ee::UpdateAmount{8000}, ee::UpdateStore{"Notebook"}, ee::UpdateExpense{}});
    EXPECT_TRUE(form(*vm).showInstallmentScopeDialog);
    EXPECT_FALSE(form(*vm).isSaving);
    // The edited row is written before the question is put. The answer only decides whether the
    // other months follow.
    EXPECT_EQ(row(ids[1]).amount, 8000);
    // Called directly, not through send(): it finishes before it returns, so the state can be read
    // on the next line.
    vm->confirmInstallmentScopeCurrent();
    EXPECT_EQ(saved(*vm), (Saved{ids[1], QDateTime::fromMSecsSinceEpoch(row(ids[1]).date), std::nullopt}));
    EXPECT_EQ(row(ids[0]).amount, 10000);
    EXPECT_EQ(row(ids[0]).store, "Laptop");
    EXPECT_EQ(row(ids[2]).amount, 10001);
    // The next block stores a series under the same group id; without this removal its group
    // update would reach the old rows too.
    ASSERT_TRUE(expenses()->deleteInstallmentGroup("group-1").isSuccess());
  }
  {
    const std::vector<qint64> ids = storeSeries();
    auto vm = viewModel();
    sendAll(*vm, {ee::LoadExpenseForEdit{ids[1]}, ee::UpdateAmount{8000}, ee::UpdateStore{"Notebook"},
                  ee::SelectCategory{"shopping"}, ee::UpdateExpense{}});
    // Amount, store and category were edited and go to all three months. The memo was not, and
    // each row still has "bread".
    vm->confirmInstallmentScopeAll();
    EXPECT_EQ(saved(*vm).failureMessage, std::nullopt);
    for (const qint64 id : ids) {
      EXPECT_EQ(row(id).amount, 8000);
      EXPECT_EQ(row(id).store, "Notebook");
      EXPECT_EQ(row(id).categoryId, "shopping");
      EXPECT_EQ(row(id).memo, "bread");
    }
    ASSERT_TRUE(expenses()->deleteInstallmentGroup("group-1").isSuccess());
  }
}

TEST_F(ExpenseEntrySaveTest, AllInstallmentsSendsOnlyAChangedAmountAndNeverToThePaidOffRow) {
  const std::vector<qint64> ids = storeSeries();
  {
    auto vm = viewModel();
    // Only the store is edited. If the unchanged 10000 were sent along, the last month would lose
    // its remainder and drop from 10001 to 10000.
    sendAll(*vm, {ee::LoadExpenseForEdit{ids[0]}, ee::UpdateStore{"Notebook"}, ee::UpdateExpense{}});
    vm->confirmInstallmentScopeAll();
    EXPECT_EQ(row(ids[2]).amount, 10001);  // the remainder stays on the last month
    EXPECT_EQ(row(ids[2]).store, "Notebook");
  }
  // Month 2 takes over what was still to come: 10000 + 10001 = 20001. From here on its amount must
  // survive group updates, while other fields such as the store still reach it.
  ASSERT_TRUE(expenses()->completeEarlyPayoff(2, "group-1").isSuccess());  // row 2 now holds 20001
  {
    auto vm = viewModel();
    sendAll(*vm, {ee::LoadExpenseForEdit{ids[0]}, ee::UpdateStore{"Tablet"}, ee::UpdateExpense{}});
    vm->confirmInstallmentScopeAll();
    EXPECT_EQ(row(ids[0]).amount, 10000);
    EXPECT_EQ(row(ids[1]).amount, 20001);
    EXPECT_EQ(row(ids[1]).store, "Tablet");
  }
  {
    auto vm = viewModel();
    // A changed amount goes to the edited row but skips the paid-off one, which keeps its 20001.
    sendAll(*vm, {ee::LoadExpenseForEdit{ids[0]}, ee::UpdateAmount{9000}, ee::UpdateExpense{}});
    vm->confirmInstallmentScopeAll();
    EXPECT_EQ(row(ids[0]).amount, 9000);
    EXPECT_EQ(row(ids[1]).amount, 20001);
  }
  {
    // Editing the paid-off row itself sends its amount nowhere else.
    auto vm = viewModel();
    sendAll(*vm, {ee::LoadExpenseForEdit{ids[1]}, ee::UpdateAmount{21000}, ee::UpdateExpense{}});
    vm->confirmInstallmentScopeAll();
    EXPECT_EQ(row(ids[0]).amount, 9000);
    EXPECT_EQ(row(ids[1]).amount, 21000);
  }
}

TEST_F(ExpenseEntrySaveTest, AFailedGroupUpdateReachesTheScreen) {
  const std::vector<qint64> ids = storeSeries();
  // The trigger aborts only when the store of month 3 is updated. The edit of month 1 passes, and
  // the group update fails partway.
  db().execute(
      "CREATE TRIGGER group_fails BEFORE UPDATE OF store ON expenses WHEN OLD.installment_current = 3 "
      "BEGIN SELECT RAISE(ABORT, 'locked'); END");
  auto vm = viewModel();
  sendAll(*vm, {ee::LoadExpenseForEdit{ids[0]}, ee::UpdateStore{"Notebook"}, ee::UpdateExpense{}});
  vm->confirmInstallmentScopeAll();
  // The edited row was saved before the group update failed, so the result is Saved with a
  // failureMessage and not a form with an error.
  const Saved s = saved(*vm);
  EXPECT_EQ(s.savedExpenseId, ids[0]);
  EXPECT_EQ(s.failureMessage, failureCauseText(FailureCause::other));
  EXPECT_EQ(row(ids[0]).store, "Notebook");  // the edited row stays changed
  // Month 2 does not meet the trigger itself; its old name shows that the group update is undone
  // as a whole.
  EXPECT_EQ(row(ids[1]).store, "Laptop");
}

}  // namespace
}  // namespace brumelo
