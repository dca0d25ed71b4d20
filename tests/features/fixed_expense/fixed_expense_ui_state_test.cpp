/*
 * Pins how the UI states of the fixed-expense entry form and settings list turn into text,
 * compare, hash and copy. Two builders supply records and categories with set values, so the
 * expected strings can be written out in full. The first test renders states of both screens, the
 * second compares a state with a changed copy and demands that equality and hash agree, and the
 * third checks what copyWith does with fields that are named or left out. The tests need no ledger
 * and share no state.
 */
#include <gtest/gtest.h>

#include "features/fixed_expense/presentation/fixed_expense_entry_ui_state.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_ui_state.h"

namespace brumelo {
namespace {

namespace entry = fixed_expense_entry;
namespace settings = fixed_expense_settings;

// Only the id and the amount vary. Fields not set here keep the type's defaults, which the
// expected text shows as categoryId null, isActive true and isExcludedFromBudget false.
FixedExpense stateRecord(const QString& id, qint64 amount) {
  FixedExpense f;
  f.id = id;
  f.name = QStringLiteral("월세");
  f.amount = amount;
  f.paymentDay = 5;
  f.lastRegisteredMonth = 202603;
  f.skippedMonths = {202602};
  f.createdAt = 1000;
  return f;
}

// The name can be changed on its own so that a test can build two categories with one id and
// different names, which have to compare equal.
Category stateCategory(const QString& id, const QString& name = QStringLiteral("주거")) {
  Category c;
  c.id = id;
  c.name = name;
  c.emoji = QStringLiteral("home");
  return c;
}

// The wording is compared to the character, so a field added, renamed or moved in toString needs
// the same change here.
TEST(FixedExpenseUiStateTest, TextForms) {
  entry::Ready ready;
  ready.name = QStringLiteral("월세");
  ready.amount = 500000;
  ready.paymentDay = 25;
  ready.categoryId = QStringLiteral("housing");
  ready.categories = {stateCategory(QStringLiteral("housing")), stateCategory(QStringLiteral("other"))};
  ready.editingFixedExpenseId = QStringLiteral("fx-1");
  ready.originalFixedExpense = stateRecord(QStringLiteral("fx-1"), 500000);

  settings::Loaded loaded;
  loaded.fixedExpenses = {stateRecord(QStringLiteral("fx-1"), 500000), stateRecord(QStringLiteral("fx-2"), 9900)};
  // Set by hand to the sum of the two records, 500000 + 9900; the state only carries the number
  // and this test does not have it worked out.
  loaded.totalAmount = 509900;
  loaded.successMessage = QStringLiteral("삭제되었습니다");

  // Absent optionals print as null and the skipped months as a bracketed list. The paymentDay of 5
  // is the record's own and differs from the 25 of the form, so a mix-up of the two would show.
  const QString record1 = QStringLiteral(
      "FixedExpense(id: fx-1, name: 월세, amount: 500000, paymentDay: 5, categoryId: null, isActive: true, "
      "lastRegisteredMonth: 202603, skippedMonths: [202602], isExcludedFromBudget: false, createdAt: 1000)");
  // The replacements run on a copy because QString::replace changes the string in place. Both
  // searched texts occur once in the first record, so nothing but the id and the amount changes.
  const QString record2 = QString(record1)
                              .replace(QStringLiteral("fx-1"), QStringLiteral("fx-2"))
                              .replace(QStringLiteral("500000"), QStringLiteral("9900"));

  // Ready is rendered both filled and untouched. The untouched one fixes the starting values: an
  // empty name prints as nothing between the colon and the comma, the amount starts at 0 and the
  // payment day at 1.
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {toString(FixedExpenseEntryUiState{entry::Loading{}}), "FixedExpenseEntryUiState.loading()"},
      {toString(FixedExpenseEntryUiState{ready}),
       "FixedExpenseEntryUiState.ready(name: 월세, amount: 500000, paymentDay: 25, categoryId: housing, memo: null, "
       "categories: [Instance of 'Category', Instance of 'Category'], isSaving: false, errorMessage: null, "
       "editingFixedExpenseId: fx-1, originalFixedExpense: " +
           record1 + ", isExcludedFromBudget: false)"},
      {toString(FixedExpenseEntryUiState{entry::Ready{}}),
       "FixedExpenseEntryUiState.ready(name: , amount: 0, paymentDay: 1, categoryId: null, memo: null, "
       "categories: [], isSaving: false, errorMessage: null, editingFixedExpenseId: null, "
       "originalFixedExpense: null, isExcludedFromBudget: false)"},
      {toString(FixedExpenseEntryUiState{entry::Saved{"fx-9"}}),
       "FixedExpenseEntryUiState.saved(savedFixedExpenseId: fx-9)"},
      {toString(FixedExpenseEntryUiState{entry::Error{"Original data not found"}}),
       "FixedExpenseEntryUiState.error(message: Original data not found)"},
      {toString(FixedExpenseSettingsUiState{settings::Loading{}}), "FixedExpenseSettingsUiState.loading()"},
      {toString(FixedExpenseSettingsUiState{loaded}),
       "FixedExpenseSettingsUiState.loaded(fixedExpenses: [" + record1 + ", " + record2 +
           "], totalAmount: 509900, categories: [], newName: , newAmount: 0, newPaymentDay: 1, "
           "newCategoryId: null, editingExpenseId: null, isSaving: false, successMessage: 삭제되었습니다)"},
      {toString(FixedExpenseSettingsUiState{settings::Error{"boom"}}),
       "FixedExpenseSettingsUiState.error(message: boom)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Most pairs differ in a single place, so a field left out of the comparison or of the hash fails
// under the name of its own case.
TEST(FixedExpenseUiStateTest, EqualityAndHashOverAllFieldsInOrder) {
  entry::Ready ready;
  ready.name = QStringLiteral("통신비");
  ready.categories = {stateCategory(QStringLiteral("a")), stateCategory(QStringLiteral("b"))};
  // Compared later with a record that has the same id and an amount of 101 instead of 100, which
  // shows that a nested record is compared by its fields and not by id alone, as categories are.
  ready.originalFixedExpense = stateRecord(QStringLiteral("fx-1"), 100);

  settings::Loaded loaded;
  loaded.fixedExpenses = {stateRecord(QStringLiteral("fx-1"), 100), stateRecord(QStringLiteral("fx-2"), 200)};
  loaded.categories = ready.categories;

  // Each pair: a value and a changed copy, equal or not.
  const struct {
    // Printed when a check fails, as the loop would otherwise not tell which pair was wrong.
    const char* what;
    FixedExpenseEntryUiState a, b;
    bool equal;
  } entryCases[] = {
      {"loading", entry::Loading{}, entry::Loading{}, true},
      {"same fields, another list object", ready, ready.copyWith({.categories = ready.categories}), true},
      {"categories compare by id", ready,
       ready.copyWith({.categories = std::vector{stateCategory("a", "x"), stateCategory("b", "y")}}), true},
      {"categories in another order", ready,
       ready.copyWith({.categories = std::vector{ready.categories[1], ready.categories[0]}}), false},
      {"absent memo against empty memo", ready, ready.copyWith({.memo = QString()}), false},
      {"nested record field", ready, ready.copyWith({.originalFixedExpense = stateRecord(QStringLiteral("fx-1"), 101)}),
       false},
      {"last field", ready, ready.copyWith({.isExcludedFromBudget = true}), false},
      {"member kind", entry::Saved{"x"}, entry::Error{"x"}, false},
  };
  for (const auto& c : entryCases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    // Asks for more than a hash has to give: unequal values must also hash differently. A chance
    // collision would fail here even with correct equality, so a new case that fails only on this
    // line may just need other values.
    EXPECT_EQ(qHash(c.a) == qHash(c.b), c.equal) << c.what;
  }

  const struct {
    const char* what;
    FixedExpenseSettingsUiState a, b;
    bool equal;
  } settingsCases[] = {
      {"loading", settings::Loading{}, settings::Loading{}, true},
      {"equal lists, other objects", loaded, loaded.copyWith({.fixedExpenses = loaded.fixedExpenses}), true},
      {"fixed expenses in another order", loaded,
       loaded.copyWith({.fixedExpenses = std::vector{loaded.fixedExpenses[1], loaded.fixedExpenses[0]}}), false},
      {"a list element's field", loaded,
       loaded.copyWith({.fixedExpenses = std::vector{loaded.fixedExpenses[0], stateRecord("fx-2", 201)}}), false},
      {"optional message", loaded, loaded.copyWith({.successMessage = QStringLiteral("ok")}), false},
      {"input default", loaded, loaded.copyWith({.newPaymentDay = 2}), false},
      {"error message", settings::Error{"a"}, settings::Error{"b"}, false},
  };
  // Same two checks as for the entry states. The case of the list element changes the second
  // record from 200 to 201, so the comparison has to go past the first element.
  for (const auto& c : settingsCases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(qHash(c.a) == qHash(c.b), c.equal) << c.what;
  }
}

TEST(FixedExpenseUiStateTest, CopyKeepsOmittedFieldsAndClearsGivenAbsentOnes) {
  entry::Ready ready;
  ready.errorMessage = QStringLiteral("Original data not found");
  ready.categoryId = QStringLiteral("housing");

  // Only isSaving is named, so the error text and the category have to come through from the
  // original; the form would otherwise lose its input when a save begins.
  const entry::Ready saving = ready.copyWith({.isSaving = true});
  EXPECT_TRUE(saving.isSaving);
  EXPECT_EQ(saving.errorMessage, ready.errorMessage);
  EXPECT_EQ(saving.categoryId, ready.categoryId);

  // An empty optional named in the call counts as a given value: "housing" and the error text both
  // end as nullopt, while the copy above, which did not name them, kept them.
  const entry::Ready cleared =
      ready.copyWith({.categoryId = std::optional<QString>(), .errorMessage = std::optional<QString>()});
  EXPECT_EQ(cleared.categoryId, std::nullopt);
  EXPECT_EQ(cleared.errorMessage, std::nullopt);

  settings::Loaded loaded;
  loaded.successMessage = QStringLiteral("ok");
  // The settings state follows the same rule: changing the total to 5 leaves the message "ok" in
  // place, and only naming the message with an empty optional removes it.
  EXPECT_EQ(loaded.copyWith({.totalAmount = 5}).successMessage, QStringLiteral("ok"));
  EXPECT_EQ(loaded.copyWith({.successMessage = std::optional<QString>()}).successMessage, std::nullopt);
}

}  // namespace
}  // namespace brumelo
