/*
 * Sends intents to an ExpenseEntryViewModel over the fixture's ledger and compares the state each
 * one ends in. Categories come through an injected loader: noCategories finishes without waiting,
 * while CategoryGate parks each read until the test resumes it, which lets a test choose the order
 * in which overlapping loads end. Building a view model already starts one category read, and
 * loading an expense for edit starts a second. The clock stands still at kNow, so a blank form has
 * a known date. Tests run an intent to its end with runUntilFinished and hold its task themselves
 * only where a gate keeps it waiting.
 */
#include "features/expense_entry/presentation/expense_entry_view_model.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>

#include "core/calendar.h"
#include "features/expense/data/expense_repository_provider.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

namespace ee = expense_entry;
using Ready = ExpenseEntryUiState::Ready;

Category category(QString id, QString name) {
  Category c;
  c.id = std::move(id);
  c.name = std::move(name);
  return c;
}

// Holds every category read until the test lets it through, one at a time, in
// the order it picks.
class CategoryGate {
 public:
  // An awaitable that always suspends: await_ready answers false, so the coroutine's handle goes
  // into the gate's queue and stays there until release() resumes it.
  struct Wait {
    CategoryGate* gate;
    bool await_ready() const noexcept { return false; }
    // Appended at the back, so index 0 is the oldest read still waiting.
    void await_suspend(std::coroutine_handle<> h) { gate->waiting.push_back(h); }
    void await_resume() const noexcept {}
  };
  // The gate is a parameter of the coroutine, kept in its frame: a lambda's capture lives in the
  // closure, which goes with the view model that holds it while the read still waits.
  ExpenseEntryViewModel::CategoryLoader loader() {
    return [this] { return load(this); };
  }
  // The list is copied after the wait, so a read returns the categories as they stand when it is
  // released, not as they stood when it began.
  static QCoro::Task<std::vector<Category>> load(CategoryGate* gate) {
    co_await Wait{gate};
    std::vector<Category> copy = gate->categories;
    co_return copy;
  }
  // The handle leaves the queue before it is resumed, because the resumed code may start another
  // read and change the queue. Later reads move down by one: after release(0), the read that was
  // at 1 is at 0. An index with no read throws from at().
  void release(size_t index) {
    const std::coroutine_handle<> h = waiting.at(index);
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(index));
    h.resume();
  }

  std::vector<Category> categories{category("food", "Food")};
  std::deque<std::coroutine_handle<>> waiting;
};

// A QCoro task starts at once and this one never suspends, so a view model built with it has
// finished its first load when the constructor returns.
QCoro::Task<std::vector<Category>> noCategories() { co_return std::vector<Category>{}; }

const QDateTime kNow = calendar::localDateTime(2026, 3, 14, 9, 30);

class ExpenseEntryViewModelTest : public test::LedgerTest {
 protected:
  std::shared_ptr<ExpenseRepository> repository() { return container().read(expenseRepositoryProvider); }

  // Gives the id to load the row by; data() is taken without a check, so the save has to succeed.
  qint64 store(Expense expense) { return repository()->save(expense).data(); }

  std::unique_ptr<ExpenseEntryViewModel> makeViewModel(ExpenseEntryViewModel::CategoryLoader loader) {
    return std::make_unique<ExpenseEntryViewModel>(repository(), nullptr, nullptr, std::move(loader),
                                                   [] { return kNow; });
  }

  // A view model whose categories arrive at once, showing the blank form or the
  // loaded expense.
  std::unique_ptr<ExpenseEntryViewModel> readyViewModel(std::optional<qint64> editId = std::nullopt) {
    auto vm = makeViewModel(noCategories);
    // Without an id no intent is sent, and the form is the blank one left by the constructor's own
    // load.
    if (editId) test::runUntilFinished([&] { return vm->onIntent(ee::LoadExpenseForEdit{*editId}); });
    return vm;
  }

  // A state other than Ready is reported with its text, and an empty form is returned in its place
  // so that the caller never dereferences null. EXPECT is used because ASSERT can't stand in a
  // function that returns a value.
  static const Ready& form(const ExpenseEntryViewModel& vm) {
    const Ready* ready = vm.state().as<Ready>();
    EXPECT_NE(ready, nullptr) << vm.state().toString().toStdString();
    static const Ready none;
    return ready ? *ready : none;
  }

  // The fraction in the amount and a date other than kNow make a loaded form differ from a blank
  // one and show how the amount is made whole.
  Expense plain() {
    Expense e;
    e.store = "Bakery";
    e.amount = 12345.9;
    e.categoryId = "food";
    e.date = calendar::localDateTime(2026, 3, 2, 8).toMSecsSinceEpoch();
    e.memo = "bread";
    return e;
  }
};

// Two reads overlap here, and whichever ends first, the form must end with the expense's fields
// and the list that arrived last.
TEST_F(ExpenseEntryViewModelTest, BothLoadOrdersEndInTheLoadedForm) {
  const qint64 id = store(plain());
  for (const bool categoriesFirst : {true, false}) {
    CategoryGate gate;
    auto vm = makeViewModel(gate.loader());
    EXPECT_TRUE(vm->state().as<ExpenseEntryUiState::Loading>());
    // The task is kept in a local and not run to its end, since it stays suspended until the gate
    // releases its read.
    QCoro::Task<> load = vm->onIntent(ee::LoadExpenseForEdit{id});
    // Index 0 is the read started by the constructor, index 1 the one started by the intent. The
    // releases below rely on both being there.
    ASSERT_EQ(gate.waiting.size(), 2u);
    if (categoriesFirst) {
      gate.release(0);  // the blank form, then replaced by the expense
      EXPECT_EQ(form(*vm).amount, 0);
      // The intent's read, now at index 0 because the first one has left the queue.
      gate.release(0);
    } else {
      gate.release(1);  // the expense, then only the list changes
      // Added between the two releases, so the list arriving last differs from the one that came
      // with the expense.
      gate.categories.push_back(category("cafe", "Cafe"));
      gate.release(0);
    }
    const Ready& loaded = form(*vm);
    EXPECT_EQ(loaded.editingExpenseId, id) << categoriesFirst;
    // The stored 12345.9 loses its fraction; rounding would give 12346.
    EXPECT_EQ(loaded.amount, 12345) << categoriesFirst;
    EXPECT_EQ(loaded.store, "Bakery");
    EXPECT_EQ(loaded.memo, "bread");
    EXPECT_EQ(loaded.date, calendar::localDateTime(2026, 3, 2, 8));
    EXPECT_EQ(loaded.categories, gate.categories);
  }
}

TEST_F(ExpenseEntryViewModelTest, NewEntryOpensBlankAndLoadsEndInTheirErrors) {
  auto vm = readyViewModel();
  // The whole form is compared, so a blank entry may differ from the defaults in its date alone.
  Ready blank;
  blank.date = kNow;
  EXPECT_EQ(form(*vm), blank);

  Expense gone = plain();
  // Saved and then removed, so the id is one the ledger did give out but no longer finds.
  const qint64 goneId = store(gone);
  ASSERT_TRUE(repository()->remove(goneId).isSuccess());
  test::runUntilFinished([&] { return vm->onIntent(ee::LoadExpenseForEdit{goneId}); });
  EXPECT_EQ(vm->state(), ExpenseEntryUiState::error("Expense not found"));
  // An error is left only by another load.
  test::runUntilFinished([&] { return vm->onIntent(ee::UpdateAmount{5}); });
  EXPECT_EQ(vm->state(), ExpenseEntryUiState::error("Expense not found"));

  auto failing = makeViewModel([]() -> QCoro::Task<std::vector<Category>> {
    throw AppException("disk gone");
    // Never reached, but it makes the lambda a coroutine: the exception is then kept in the task
    // and thrown where the loader is awaited, not out of the call itself.
    co_return std::vector<Category>{};
  });
  EXPECT_EQ(failing->state(), ExpenseEntryUiState::error("Failed to load categories: disk gone"));
}

TEST_F(ExpenseEntryViewModelTest, LoadThatFinishesAfterTheViewModelIsGoneTouchesNothing) {
  const qint64 id = store(plain());
  CategoryGate gate;
  auto vm = makeViewModel(gate.loader());
  QCoro::Task<> load = vm->onIntent(ee::LoadExpenseForEdit{id});
  // Both reads are still parked when the view model is destroyed, so each resumes with its owner
  // gone.
  vm.reset();
  // The later read goes first, which leaves the other at index 0.
  gate.release(1);
  gate.release(0);
  EXPECT_TRUE(load.isReady());
}

TEST_F(ExpenseEntryViewModelTest, FieldIntentsChangeTheirFieldAndClearTheMessage) {
  const QDateTime later = kNow.addDays(3);
  const std::vector<PurchaseItem> items{{.name = "tea", .quantity = 1, .unitPrice = 3000, .totalPrice = 3000}};
  // One row for each intent: the change it should make to the form, and whether it also clears the
  // error message. SetInputSource is the one row that keeps the message; ClearInstallment changes
  // no field because the form has no months chosen.
  struct Case {
    ExpenseEntryIntent intent;
    ExpenseEntryUiState::ReadyChanges change;
    bool clearsMessage;
  };
  const std::vector<Case> cases{
      {ee::UpdateAmount{1200}, {.amount = 1200}, true},
      {ee::UpdateStore{" Cafe "}, {.store = " Cafe "}, true},
      {ee::SelectCategory{"food"}, {.categoryId = "food"}, true},
      {ee::SelectDate{later}, {.date = later}, true},
      {ee::UpdateMemo{"note"}, {.memo = "note"}, true},
      {ee::SetPurchaseItems{items}, {.items = items}, true},
      {ee::SelectInstallment{3}, {.installmentMonths = std::optional<int>(3)}, true},
      {ee::ClearInstallment{}, {}, true},
      {ee::SetInputSource{ExpenseInputSource::scan, "food"},
       {.inputSource = std::optional(ExpenseInputSource::scan),
        .aiSuggestedCategoryId = std::optional<QString>("food")},
       false},
      {ee::ToggleExcludedFromBudget{true}, {.isExcludedFromBudget = true}, true},
  };
  for (const Case& c : cases) {
    auto vm = readyViewModel();
    // The form starts with a message, as otherwise clearing it could not be seen.
    const Ready before = form(*vm).copyWith({.errorMessage = std::optional<QString>("Please enter an amount")});
    vm->setState(before);
    test::runUntilFinished([&] { return vm->onIntent(c.intent); });
    // Built from the form before the intent, so a change to any other field fails the comparison
    // too.
    Ready expected = before.copyWith(c.change);
    if (c.clearsMessage) expected.errorMessage.reset();
    EXPECT_EQ(form(*vm), expected) << c.intent.index();
  }
}

TEST_F(ExpenseEntryViewModelTest, FixedExpenseSwitchRemembersTheDateAndAsksBeforeUnlinking) {
  auto vm = readyViewModel();
  auto send = [&](ExpenseEntryIntent intent) { test::runUntilFinished([&] { return vm->onIntent(intent); }); };
  send(ee::SelectInstallment{3});
  send(ee::ToggleRegisterAsFixedExpense{true});
  EXPECT_TRUE(form(*vm).registerAsFixedExpense);
  // Turning the switch on drops the three months chosen before it.
  EXPECT_EQ(form(*vm).installmentMonths, std::nullopt);
  send(ee::SelectDate{kNow.addDays(9)});
  send(ee::SelectInstallment{2});
  EXPECT_TRUE(form(*vm).registerAsFixedExpense);
  send(ee::ToggleRegisterAsFixedExpense{false});
  EXPECT_FALSE(form(*vm).registerAsFixedExpense);
  // Switching off brings back the date held when it was switched on, 14 March, and not the 23
  // March picked in between.
  EXPECT_EQ(form(*vm).date, kNow);

  Expense linked = plain();
  linked.fixedExpenseId = "fx-1";
  auto edit = readyViewModel(store(linked));
  auto sendEdit = [&](ExpenseEntryIntent intent) { test::runUntilFinished([&] { return edit->onIntent(intent); }); };
  EXPECT_TRUE(form(*edit).registerAsFixedExpense);
  // On a stored row linked to a fixed expense, switching off only raises the warning; the switch
  // stays on until the user confirms.
  sendEdit(ee::ToggleRegisterAsFixedExpense{false});
  EXPECT_TRUE(form(*edit).registerAsFixedExpense);
  EXPECT_TRUE(form(*edit).showUnlinkFixedExpenseWarning);
  sendEdit(ee::DismissUnlinkWarning{});
  EXPECT_TRUE(form(*edit).registerAsFixedExpense);
  EXPECT_FALSE(form(*edit).showUnlinkFixedExpenseWarning);
  sendEdit(ee::ToggleRegisterAsFixedExpense{false});
  sendEdit(ee::ConfirmUnlinkFixedExpense{});
  EXPECT_FALSE(form(*edit).registerAsFixedExpense);
  // Confirming turns the switch off but leaves the link's id on the form.
  EXPECT_EQ(form(*edit).fixedExpenseId, "fx-1");

  // The exclusion of a linked row waits for the answer; dismissing keeps the
  // old value.
  sendEdit(ee::ToggleExcludedFromBudget{true});
  EXPECT_TRUE(form(*edit).showBudgetExclusionDialog);
  EXPECT_FALSE(form(*edit).isExcludedFromBudget);
  sendEdit(ee::DismissBudgetExclusionDialog{});
  EXPECT_FALSE(form(*edit).isExcludedFromBudget);
  // Asked again because the dismissal dropped the first request; confirming applies the value
  // asked for last.
  sendEdit(ee::ToggleExcludedFromBudget{true});
  sendEdit(ee::ConfirmBudgetExclusionChange{});
  EXPECT_TRUE(form(*edit).isExcludedFromBudget);
  EXPECT_FALSE(form(*edit).showBudgetExclusionDialog);
}

TEST_F(ExpenseEntryViewModelTest, StoredRowsKeepTheirKindWhileEdited) {
  // A single payment never gains months without a series to hold them.
  auto single = readyViewModel(store(plain()));
  test::runUntilFinished([&] { return single->onIntent(ee::SelectInstallment{3}); });
  EXPECT_EQ(form(*single).installmentMonths, std::nullopt);

  // A row of a series is never offered as a fixed expense.
  Expense row = plain();
  row.isInstallment = true;
  row.installmentMonths = 3;
  row.installmentCurrent = 2;
  row.installmentGroupId = "group-1";
  auto series = readyViewModel(store(row));
  EXPECT_EQ(form(*series).installmentMonths, 3);
  // A copy of the whole form, to show that the switch is ignored and nothing else moves.
  const Ready before = form(*series);
  test::runUntilFinished([&] { return series->onIntent(ee::ToggleRegisterAsFixedExpense{true}); });
  EXPECT_EQ(form(*series), before);
}

TEST_F(ExpenseEntryViewModelTest, InstallmentOperationsReachTheSeriesAndLeaveTheForm) {
  std::vector<Expense> series;
  for (int n = 1; n <= 3; ++n) {
    Expense row = plain();
    row.amount = 10000;
    row.isInstallment = true;
    row.installmentMonths = 3;
    row.installmentCurrent = n;
    row.installmentGroupId = "group-1";
    series.push_back(row);
  }
  ASSERT_TRUE(repository()->saveAll(series).isSuccess());
  auto vm = readyViewModel();
  // The installment calls below answer through their return values, so the state must be the same
  // after all of them.
  const ExpenseEntryUiState before = vm->state();

  const std::optional<EarlyPayoffInfo> info = vm->getEarlyPayoffInfo(1, "group-1");
  ASSERT_TRUE(info);
  // Paying off at installment 1 of 3 leaves two; at 3 nothing is left, so there is no info to
  // give.
  EXPECT_EQ(info->remainingCount, 2);
  EXPECT_EQ(vm->getEarlyPayoffInfo(3, "group-1"), std::nullopt);
  EXPECT_EQ(vm->getEarlyPayoffInfo(1, "no-such-group"), std::nullopt);

  const Result<EarlyPayoffResult> payoff = vm->completeEarlyPayoff(2, "group-1");
  ASSERT_TRUE(payoff.isSuccess());
  // Paying off at installment 2 deletes only the third row. The group delete after it therefore
  // counts 2, so the order of the two calls matters.
  EXPECT_EQ(payoff.data().deletedCount, 1);
  EXPECT_EQ(vm->deleteInstallmentGroup("group-1").data(), 2);
  EXPECT_EQ(vm->state(), before);
}

TEST_F(ExpenseEntryViewModelTest, ProviderGivesEachScreenAFreshViewModel) {
  {
    auto sub = container().listen(expenseEntryViewModelProvider, [](auto&&...) {});
    // Valid only inside this block, while the subscription keeps the view model alive.
    ExpenseEntryViewModel* first = &container().read(expenseEntryViewModelProvider.notifier);
    EXPECT_TRUE(first->state().as<Ready>());
    test::runUntilFinished([&] { return first->onIntent(ee::UpdateAmount{700}); });
  }
  test::nextTurn();  // the closed screen's view model goes
  auto sub = container().listen(expenseEntryViewModelProvider, [](auto&&...) {});
  // A view model kept from the closed screen would still show 700.
  EXPECT_EQ(form(container().read(expenseEntryViewModelProvider.notifier)).amount, 0);
}

}  // namespace
}  // namespace brumelo
