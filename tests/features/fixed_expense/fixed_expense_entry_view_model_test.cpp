/*
 * Drives the fixed-expense entry form through its intents and checks two things after each run:
 * the state the form shows and the rows left in the ledger. A test builds a view model on the
 * services of the fixture's container, sends intents through onIntent and reads state(), which
 * holds Ready while the form is open, Saved after a successful write and Error when loading fails.
 * A failed save or update stays in Ready and puts its message there. Rows, triggers and log
 * captures have to be in place before the intent that depends on them. The first two tests need no
 * ledger, as they check the form's rules directly.
 */
#include "features/fixed_expense/presentation/fixed_expense_entry_view_model.h"

#include <gtest/gtest.h>

#include "data/data_providers.h"
#include "data/expense_database.h"
#include "features/fixed_expense/domain/linked_expense_operations.h"
#include "fixed_expense_test_ledger.h"
#include "l10n/app_localizations.h"
#include "l10n/failure_text.h"
#include "support/log_capture.h"
#include "support/scoped_app_language.h"

namespace brumelo {
namespace {

namespace fe = fixed_expense_entry;

class FixedExpenseEntryViewModelTest : public test::FixedExpenseLedgerTest {
 protected:
  // Uses the real category read. The loader holds its own shared_ptr, so the database stays alive
  // for as long as the loader does.
  std::unique_ptr<FixedExpenseEntryViewModel> viewModel() {
    std::shared_ptr<ExpenseDatabase> database = container().read(expenseDatabaseProvider);
    return viewModel([database] { return database->getAllCategories(); });
  }
  // Takes the loader as a parameter so that a test can make the read throw. The clock captures the
  // fixture and returns its `now` at each call, so the view model must not outlive the fixture.
  std::unique_ptr<FixedExpenseEntryViewModel> viewModel(FixedExpenseEntryViewModel::CategoryLoader categories) {
    return std::make_unique<FixedExpenseEntryViewModel>(container().read(fixedExpenseServiceProvider),
                                                        container().read(linkedExpenseOperationsProvider),
                                                        std::move(categories), [this] { return now; });
  }
  // Doubles as a check that the form is open: std::get throws when the state is Saved or Error.
  // The reference points into the view model's state, so call this again after an intent instead
  // of keeping an earlier result.
  static const fe::Ready& form(const FixedExpenseEntryViewModel& vm) { return std::get<fe::Ready>(vm.state()); }
  // The expense the fixed expense registered on 5 March, excluded from the budget as it is.
  qint64 registeredExpense(const FixedExpense& fixed) {
    // The row is tied to its fixed expense by fixedExpenseId. It is saved directly through the
    // expense repository, and the id that save returns lets a test read the same expense again.
    Expense registered;
    registered.store = fixed.name;
    registered.amount = static_cast<double>(fixed.amount);
    registered.categoryId = "living";
    registered.date = calendar::localDateTime(2026, 3, 5, 0, 0).toMSecsSinceEpoch();
    registered.isFixedExpense = true;
    registered.fixedExpenseId = fixed.id;
    registered.isExcludedFromBudget = true;
    return container().read(expenseRepositoryProvider)->save(registered).data();
  }
};

// Each refused row breaks a single condition, so a failure points at the rule that changed. The
// name is judged after trimming: "  월세 " passes and "   " does not. An amount of 1 is the smallest
// accepted.
TEST(FixedExpenseEntryFormTest, CanSaveNeedsANameAnAmountAboveZeroAndACategory) {
  struct Case {
    QString name;
    qint64 amount;
    std::optional<QString> category;
    bool canSave;
  };
  for (const Case& c : std::vector<Case>{{"월세", 500000, "living", true},
                                         {"  월세 ", 1, "living", true},
                                         {"", 500000, "living", false},
                                         {"   ", 500000, "living", false},
                                         {"월세", 0, "living", false},
                                         {"월세", -1, "living", false},
                                         {"월세", 500000, std::nullopt, false}}) {
    fe::Ready form;
    form.name = c.name;
    form.amount = c.amount;
    form.categoryId = c.category;
    EXPECT_EQ(form.canSave(), c.canSave) << c.name.toStdString() << " " << c.amount;
  }
}

// Commas are dropped wherever they stand, without checking the grouping, so "1,2,3" reads as 123.
// A minus sign is kept, which leaves it to canSave to refuse -300. Twenty nines exceed what a
// qint64 holds and give 0 like other unreadable text, and canSave refuses 0 as well.
TEST(FixedExpenseEntryFormTest, AmountTextDropsCommasAndReadsAnythingElseUnreadableAsZero) {
  for (const auto& [text, amount] : std::vector<std::pair<QString, qint64>>{{"1,500", 1500},
                                                                            {"1500", 1500},
                                                                            {"1,2,3", 123},
                                                                            {"12a", 0},
                                                                            {"abc", 0},
                                                                            {"1.5", 0},
                                                                            {"", 0},
                                                                            {"-300", -300},
                                                                            {"99999999999999999999", 0}}) {
    EXPECT_EQ(fixedExpenseAmountFromText(text), amount) << text.toStdString();
  }
}

TEST_F(FixedExpenseEntryViewModelTest, ANewFormStartsOnTodayExcludedAndClampsThePaymentDay) {
  auto vm = viewModel();
  EXPECT_EQ(form(*vm).paymentDay, 10);
  EXPECT_TRUE(form(*vm).isExcludedFromBudget);
  EXPECT_FALSE(form(*vm).categoryId);
  // No intent has been sent yet, so the categories must already be loaded when the view model is
  // built.
  EXPECT_FALSE(form(*vm).categories.empty());
  // Days below 1 become 1 and days above 31 become 31; 31 itself is kept, whatever the length of
  // the current month.
  for (const auto& [day, kept] :
       std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {1, 1}, {31, 31}, {32, 31}, {45, 31}}) {
    vm->onIntent(fe::SelectPaymentDay{day});
    EXPECT_EQ(form(*vm).paymentDay, kept) << day;
  }
}

TEST_F(FixedExpenseEntryViewModelTest, SavingStoresTheTrimmedFormAndDropsTheMemo) {
  auto vm = viewModel();
  vm->onIntent(fe::SaveFixedExpense{});  // nothing to save yet
  // The new form has no category, so canSave is false and the intent leaves the form open.
  EXPECT_TRUE(std::holds_alternative<fe::Ready>(vm->state()));
  vm->onIntent(fe::UpdateName{"  넷플릭스 "});
  vm->onIntent(fe::UpdateAmount{fixedExpenseAmountFromText("13,500")});
  vm->onIntent(fe::SelectCategory{"shopping"});
  vm->onIntent(fe::SelectPaymentDay{31});
  vm->onIntent(fe::UpdateMemo{"가족 요금제"});
  vm->onIntent(fe::ToggleBudgetExclusion{false});
  vm->onIntent(fe::SaveFixedExpense{});
  // get_if gives null for any other state, and the assertion stops the test before the pointer is
  // used. Saved carries the id of the new record, which is the only way the test finds it.
  const auto* saved = std::get_if<fe::Saved>(&vm->state());
  ASSERT_NE(saved, nullptr);
  const FixedExpense stored = *store().getById(saved->savedFixedExpenseId).data();
  EXPECT_EQ(stored.name, "넷플릭스");
  EXPECT_EQ(stored.amount, 13500);
  EXPECT_EQ(stored.paymentDay, 31);
  EXPECT_EQ(stored.categoryId, "shopping");
  EXPECT_FALSE(stored.isExcludedFromBudget);
  EXPECT_FALSE(stored.lastRegisteredMonth);
}

TEST_F(FixedExpenseEntryViewModelTest, AFailedSaveKeepsTheFormWithTheMessageAndStoresNothing) {
  // Only inserts are made to fail. Building the form just reads categories, so it still opens as
  // Ready and the failure first shows at the save.
  failWrites("INSERT");
  auto vm = viewModel();
  vm->onIntent(fe::UpdateName{"월세"});
  vm->onIntent(fe::UpdateAmount{500000});
  vm->onIntent(fe::SelectCategory{"living"});
  vm->onIntent(fe::SaveFixedExpense{});
  const fe::Ready& after = form(*vm);
  // The flag has to be cleared on failure too, or the form would go on showing a save in progress.
  EXPECT_FALSE(after.isSaving);
  ASSERT_TRUE(after.errorMessage);
  // Only the start is compared, because the rest of the message depends on the cause of the
  // failure.
  EXPECT_TRUE(after.errorMessage->startsWith("Failed to save fixed expense: ")) << after.errorMessage->toStdString();
  EXPECT_EQ(after.name, "월세");
  EXPECT_TRUE(store().getAll().data().empty());
}

// Updating must lay the form's fields over the record as it stands at that moment. Writing back
// the copy taken at load would undo changes made elsewhere while the form was open.
TEST_F(FixedExpenseEntryViewModelTest, EditingWritesOnlyTheFormFieldsOverWhatChangedMeanwhile) {
  FixedExpense rent = stored("월세", 500000, 25, QStringLiteral("living"));
  // Months are kept as year * 100 + month, so 202602 is February 2026.
  rent.lastRegisteredMonth = 202602;
  rent.skippedMonths = {202601};
  ASSERT_TRUE(store().update(rent).isSuccess());

  auto vm = viewModel();
  vm->onIntent(fe::LoadFixedExpenseForEdit{rent.id});
  EXPECT_EQ(form(*vm).name, "월세");
  EXPECT_EQ(form(*vm).memo, QString());
  EXPECT_EQ(form(*vm).originalFixedExpense, rent);

  // While the form is open the month is registered, a month skipped and the fixed expense paused.
  FixedExpense meanwhile = rent;
  meanwhile.lastRegisteredMonth = 202603;
  ASSERT_TRUE(store().update(meanwhile).isSuccess());
  ASSERT_TRUE(service().skipMonth(rent.id, 2026, 4).isSuccess());
  ASSERT_TRUE(service().toggleActive(rent.id).isSuccess());

  vm->onIntent(fe::UpdateName{" 관리비 포함 월세 "});
  vm->onIntent(fe::UpdateAmount{550000});
  vm->onIntent(fe::SelectPaymentDay{1});
  vm->onIntent(fe::SelectCategory{"other"});
  vm->onIntent(fe::UpdateFixedExpense{});
  ASSERT_TRUE(std::holds_alternative<fe::Saved>(vm->state()));

  const FixedExpense after = *store().getById(rent.id).data();
  EXPECT_EQ(after.name, "관리비 포함 월세");
  EXPECT_EQ(after.amount, 550000);
  EXPECT_EQ(after.paymentDay, 1);
  EXPECT_EQ(after.categoryId, "other");
  // These three values come from the changes made behind the form. The copy loaded earlier still
  // had an active record, 202602 and only 202601 in the skipped months; skipMonth(2026, 4) added
  // 202604.
  EXPECT_FALSE(after.isActive);
  EXPECT_EQ(after.lastRegisteredMonth, 202603);
  EXPECT_EQ(after.skippedMonths, (QList<int>{202601, 202604}));
  EXPECT_EQ(after.createdAt, rent.createdAt);
}

TEST_F(FixedExpenseEntryViewModelTest, ChangingTheExclusionAlsoChangesTheRegisteredExpenses) {
  const FixedExpense gym = stored("헬스장", 60000, 5, QStringLiteral("living"), true, true);
  // The expense starts out excluded like its fixed expense, otherwise the last check would pass
  // without the update touching it.
  const qint64 expenseId = registeredExpense(gym);

  auto vm = viewModel();
  vm->onIntent(fe::LoadFixedExpenseForEdit{gym.id});
  vm->onIntent(fe::ToggleBudgetExclusion{false});
  vm->onIntent(fe::UpdateFixedExpense{});
  ASSERT_TRUE(std::holds_alternative<fe::Saved>(vm->state()));
  EXPECT_FALSE(store().getById(gym.id).data()->isExcludedFromBudget);
  EXPECT_FALSE(container().read(expenseRepositoryProvider)->getById(expenseId).data()->isExcludedFromBudget);
}

TEST_F(FixedExpenseEntryViewModelTest, AnExclusionChangeIsUndoneWhenTheRecordCannotBeWritten) {
  const FixedExpense gym = stored("헬스장", 60000, 5, QStringLiteral("living"), true, true);
  const qint64 expenseId = registeredExpense(gym);
  auto vm = viewModel();
  vm->onIntent(fe::LoadFixedExpenseForEdit{gym.id});
  // The rename is what lets the trigger below tell the two writes apart: a write that changes only
  // the exclusion keeps the name and passes, while the one that brings in "PT" is aborted.
  vm->onIntent(fe::UpdateName{"PT"});
  vm->onIntent(fe::ToggleBudgetExclusion{false});
  // The exclusion alone goes through; the renamed record does not.
  db().execute(
      "CREATE TRIGGER fail BEFORE UPDATE ON fixed_expenses WHEN NEW.name <> OLD.name "
      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  test::LogCapture logs;
  vm->onIntent(fe::UpdateFixedExpense{});
  EXPECT_TRUE(form(*vm).errorMessage.has_value());
  EXPECT_FALSE(form(*vm).isSaving);
  EXPECT_TRUE(logs.contains("수정 실패"));
  // The whole record is compared, so both the old name and the old exclusion must be back. The
  // registered expense is checked next, since it was changed along with the first write.
  EXPECT_EQ(store().getById(gym.id).data(), gym);
  EXPECT_TRUE(container().read(expenseRepositoryProvider)->getById(expenseId).data()->isExcludedFromBudget);
}

// The category list is read by the form itself; a read that throws ends in the error view, whose
// Retry reads it again.
TEST_F(FixedExpenseEntryViewModelTest, AFailedCategoryReadShowsTheErrorAndRetryReadsAgain) {
  test::ScopedAppLanguage language;
  // The message expected below is Korean text, so the language has to be set before the view model
  // is built and reads the categories.
  AppLocalizations::setActive(QLocale(QStringLiteral("ko")));
  const FixedExpense rent = stored("월세", 500000, 25);
  bool broken = true;
  std::shared_ptr<ExpenseDatabase> database = container().read(expenseDatabaseProvider);
  // `broken` is captured by reference, so clearing it later makes the next read succeed on the
  // same view model.
  auto vm = viewModel([&broken, database] {
    if (broken) throw AppException("database is locked", FailureCause::locked);
    return database->getAllCategories();
  });
  // Starts after the first failed read, so the log line found below belongs to the load that
  // follows and shows that it tried the categories again.
  test::LogCapture logs;
  ASSERT_TRUE(std::holds_alternative<fe::Error>(vm->state()));
  EXPECT_EQ(std::get<fe::Error>(vm->state()).message,
            "카테고리를 불러오지 못했습니다. " + failureCauseText(FailureCause::locked));
  vm->onIntent(fe::LoadFixedExpenseForEdit{rent.id});
  EXPECT_TRUE(std::holds_alternative<fe::Error>(vm->state()));
  EXPECT_TRUE(logs.contains("Failed to load categories: database is locked"));

  broken = false;
  vm->onIntent(fe::ReloadCategories{});
  ASSERT_TRUE(std::holds_alternative<fe::Ready>(vm->state()));
  EXPECT_FALSE(form(*vm).categories.empty());
  vm->onIntent(fe::LoadFixedExpenseForEdit{rent.id});
  EXPECT_EQ(form(*vm).editingFixedExpenseId, rent.id);
}

// The name and the amount of 9900 are valid, so the missing category alone keeps canSave false
// until another one is chosen.
TEST_F(FixedExpenseEntryViewModelTest, ACategoryThatIsGoneLoadsAsNoChoiceAndMustBeChosenAgain) {
  const FixedExpense old = stored("구독", 9900, 3, QStringLiteral("deleted-category"));
  auto vm = viewModel();
  vm->onIntent(fe::LoadFixedExpenseForEdit{old.id});
  EXPECT_FALSE(form(*vm).categoryId);
  EXPECT_FALSE(form(*vm).canSave());
  vm->onIntent(fe::SelectCategory{"other"});
  EXPECT_TRUE(form(*vm).canSave());
}

// The same missing record ends in two ways. At load there is no form to show, so Error replaces
// the state; at update the form stays open with the message, and the user's input is kept.
TEST_F(FixedExpenseEntryViewModelTest, LoadAndUpdateFailuresReachTheState) {
  auto vm = viewModel();
  vm->onIntent(fe::LoadFixedExpenseForEdit{"no-such-id"});
  EXPECT_EQ(vm->state(), FixedExpenseEntryUiState(fe::Error{"Fixed expense not found"}));

  const FixedExpense rent = stored("월세", 500000, 25);
  // The same view model leaves the Error state once a load succeeds.
  vm->onIntent(fe::LoadFixedExpenseForEdit{rent.id});
  // Deleted elsewhere while the form was open: nothing is written back.
  ASSERT_TRUE(service().deleteFixedExpense(rent.id).isSuccess());
  vm->onIntent(fe::UpdateAmount{1});
  vm->onIntent(fe::UpdateFixedExpense{});
  EXPECT_EQ(form(*vm).errorMessage, "Fixed expense not found");
  EXPECT_FALSE(form(*vm).isSaving);
  // The lookup succeeds with an empty optional, which shows that the update did not bring the
  // deleted record back.
  EXPECT_FALSE(store().getById(rent.id).data());
}

}  // namespace
}  // namespace brumelo
