/*
 * Checks the values behind the entry screen on their own, with no ledger or view model: when a
 * form may be saved, how a category is looked up, equality and hashing, partial copies, the text
 * forms and the reading of amounts. Most form tests start from filledForm() and change a field or
 * two, so a difference in the result can be traced to that change. The amount parser belongs here
 * because its 0 for unreadable text is a value that canSave() refuses.
 */
#include "features/expense_entry/presentation/expense_entry_ui_state.h"

#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/record_value.h"
#include "features/expense_entry/presentation/expense_amount_text.h"

namespace brumelo {
namespace {

using Ready = ExpenseEntryUiState::Ready;

// The emoji is the same for all, so categories made here differ only by id and name.
Category entryCategory(const QString& id, const QString& name) {
  Category c;
  c.id = id;
  c.name = name;
  c.emoji = QStringLiteral("restaurant");
  return c;
}

// Two categories and two items are the least that can be swapped to test order. Optional fields
// such as the error message and the installment months are left unset, which the tests below rely
// on when they add one.
Ready filledForm() {
  Ready r;
  r.amount = 12000;
  r.store = QStringLiteral("김밥천국");
  r.categoryId = QStringLiteral("food");
  r.date = calendar::localDateTime(2026, 3, 15, 12, 30);
  r.categories = {entryCategory("food", "식비"), entryCategory("transport", "교통")};
  r.items = {PurchaseItem::make("김밥", 3000, 2), PurchaseItem::make("라면", 6000)};
  return r;
}

// The limit lies between 0 and 1, and both conditions must hold. The forms here are given no
// category list, so canSave() asks only for a non-empty id and not for one that can be found.
TEST(ExpenseEntryUiStateTest, CanSaveNeedsAPositiveAmountAndACategory) {
  const struct {
    qint64 amount;
    const char* categoryId;
    bool canSave;
  } cases[] = {
      {1, "food", true},     {12000, "food", true}, {0, "food", false},
      {-500, "food", false}, {12000, "", false},    {0, "", false},
  };
  for (const auto& c : cases) {
    Ready r;
    r.amount = c.amount;
    r.categoryId = c.categoryId;
    EXPECT_EQ(r.canSave(), c.canSave) << c.amount << " " << c.categoryId;
  }
}

TEST(ExpenseEntryUiStateTest, SelectedCategoryIsTheFirstWithTheChosenId) {
  Ready r = filledForm();
  // A second category with the id "food" goes to the end of the list; the lookup must still return
  // the first, "식비". An empty or unknown id gives a null pointer, so a caller has to check before
  // using it.
  r.categories.push_back(entryCategory("food", "두 번째 식비"));
  ASSERT_NE(r.selectedCategory(), nullptr);
  EXPECT_EQ(r.selectedCategory()->name, "식비");
  r.categoryId = "";
  EXPECT_EQ(r.selectedCategory(), nullptr);
  r.categoryId = "gone";
  EXPECT_EQ(r.selectedCategory(), nullptr);
}

TEST(ExpenseEntryUiStateTest, EqualFormsHashAlikeAndEveryKindOfFieldCounts) {
  const Ready a = filledForm();
  Ready b = filledForm();
  EXPECT_EQ(ExpenseEntryUiState(a), ExpenseEntryUiState(b));
  EXPECT_EQ(qHash(ExpenseEntryUiState(a)), qHash(ExpenseEntryUiState(b)));
  // The loaded expense is put into two separately made forms, so equal hashes must come from the
  // content and not from a shared object.
  Expense loaded;
  loaded.id = 7;
  loaded.amount = 12000;
  b.originalExpense = loaded;
  Ready c = a;
  c.originalExpense = loaded;
  EXPECT_EQ(qHash(ExpenseEntryUiState(b)), qHash(ExpenseEntryUiState(c)));

  const struct {
    const char* change;
    // Plain function pointers suffice because the lambdas capture nothing. Each makes one change
    // to a fresh copy of the same form.
    void (*apply)(Ready&);
  } changes[] = {
      {"categories in another order", [](Ready& r) { std::swap(r.categories[0], r.categories[1]); }},
      {"items in another order", [](Ready& r) { std::swap(r.items[0], r.items[1]); }},
      {"the amount", [](Ready& r) { r.amount += 1; }},
      {"the date", [](Ready& r) { r.date = r.date.addSecs(1); }},
      {"an error message", [](Ready& r) { r.errorMessage = QString(); }},
      {"the installment months", [](Ready& r) { r.installmentMonths = 3; }},
      {"the input source", [](Ready& r) { r.inputSource = ExpenseInputSource::manual; }},
      {"a loaded expense", [](Ready& r) { r.originalExpense = Expense{}; }},
      {"the pending exclusion", [](Ready& r) { r.pendingBudgetExclusionValue = true; }},
  };
  for (const auto& ch : changes) {
    Ready changed = a;
    ch.apply(changed);
    EXPECT_NE(ExpenseEntryUiState(a), ExpenseEntryUiState(changed)) << ch.change;
    // Unequal values may share a hash in general, so this asks for more than a hash has to
    // promise. It is here to catch a field that equality compares but the hash leaves out.
    EXPECT_NE(qHash(ExpenseEntryUiState(a)), qHash(ExpenseEntryUiState(changed))) << ch.change;
  }
  EXPECT_NE(ExpenseEntryUiState::loading(), ExpenseEntryUiState::error(""));
  EXPECT_NE(ExpenseEntryUiState(Ready{}), ExpenseEntryUiState::loading());
}

TEST(ExpenseEntryUiStateTest, CopyKeepsWhatIsNotMentionedAndClearsWhatIsGivenAsAbsent) {
  Ready r = filledForm();
  r.errorMessage = QStringLiteral("저장 실패");
  r.installmentMonths = 3;

  const Ready kept = r.copyWith({.amount = 5000});
  EXPECT_EQ(kept.amount, 5000);
  EXPECT_EQ(kept.errorMessage, QStringLiteral("저장 실패"));
  EXPECT_EQ(kept.installmentMonths, 3);

  const Ready cleared =
      r.copyWith({.errorMessage = std::optional<QString>(), .installmentMonths = std::optional<int>()});
  EXPECT_EQ(cleared.errorMessage, std::nullopt);
  EXPECT_EQ(cleared.installmentMonths, std::nullopt);
  EXPECT_EQ(cleared.amount, 12000);
  // copyWith() returns a new form; the one it is called on still has its message.
  EXPECT_EQ(r.errorMessage, QStringLiteral("저장 실패"));
}

TEST(ExpenseEntryUiStateTest, TextForms) {
  EXPECT_EQ(ExpenseEntryUiState::loading().toString(), "ExpenseEntryUiState.loading()");
  EXPECT_EQ(ExpenseEntryUiState::error("Expense not found").toString(),
            "ExpenseEntryUiState.error(message: Expense not found)");
  const QDateTime date = calendar::localDateTime(2026, 3, 15, 12, 30);
  // The failure message is left out here, and the text then has no failureMessage part at all,
  // while an absent fixedExpenseChange is written as null.
  ExpenseEntryUiState saved = ExpenseEntryUiState::Saved{42, date, std::nullopt};
  EXPECT_EQ(saved.toString(), "ExpenseEntryUiState.saved(savedExpenseId: 42, savedDate: " + record::text(date) +
                                  ", fixedExpenseChange: null)");
  saved = ExpenseEntryUiState::Saved{42, date, FixedExpenseChangeInfo::Created{"넷플릭스", 17000, 15, 202604}};
  EXPECT_EQ(saved.toString(), "ExpenseEntryUiState.saved(savedExpenseId: 42, savedDate: " + record::text(date) +
                                  ", fixedExpenseChange: FixedExpenseChangeInfo.created(name: 넷플릭스, amount: "
                                  "17000, paymentDay: 15, startYearMonth: 202604))");
  saved = ExpenseEntryUiState::Saved{42, date, std::nullopt, "Failed to update installment group"};
  EXPECT_TRUE(
      saved.toString().endsWith("fixedExpenseChange: null, failureMessage: Failed to update installment group)"));
  // The flags mean store, amount, date and category in that order. The comparison below differs
  // only in the last one, so equality has to take it into account.
  const FixedExpenseChangeInfo changed = FixedExpenseChangeInfo::FieldsChanged{"월세", true, false, true, false};
  EXPECT_EQ(changed.toString(),
            "FixedExpenseChangeInfo.fieldsChanged(name: 월세, storeChanged: true, amountChanged: false, "
            "dateChanged: true, categoryChanged: false)");
  EXPECT_NE(changed, FixedExpenseChangeInfo(FixedExpenseChangeInfo::FieldsChanged{"월세", true, false, true, true}));
  // Only the start is compared, which fixes the order of the first fields and leaves the rest of
  // the long text open.
  EXPECT_TRUE(ExpenseEntryUiState(filledForm())
                  .toString()
                  .startsWith("ExpenseEntryUiState.ready(amount: 12000, store: 김밥천국, categoryId: food, date: "));
}

// Currency signs and grouping commas are skipped, and reading stops at the decimal point without
// rounding: "$1,234.99" gives 1234 and ".50" gives 0. The largest 64-bit number is still read
// exactly, while one more gives 0 instead of wrapping to a negative amount.
TEST(ExpenseAmountTextTest, WholeUnitsOnly) {
  const struct {
    const char* text;
    qint64 amount;
  } cases[] = {
      {"12,000원", 12000},
      {"12.50", 12},
      {"$1,234.99", 1234},
      {".50", 0},
      {"", 0},
      {"원", 0},
      {"9223372036854775807", 9223372036854775807LL},
      {"9223372036854775808", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(amountFromText(QString::fromUtf8(c.text)), c.amount) << c.text;
}

}  // namespace
}  // namespace brumelo
