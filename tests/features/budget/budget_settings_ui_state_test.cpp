/*
 * Pins the value behaviour of the two UI state types: text form, equality together with hashing,
 * copying, and dispatch through when(). Small builders supply fixed records, budgetLoaded() joins
 * them into one filled state, and the tests compare that base with copies that differ in a single
 * place. Everything here is plain value comparison, with no event loop, database or widget, so the
 * tests share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include "features/budget/presentation/budget_settings_ui_state.h"
#include "features/budget/presentation/category_budget_settings_ui_state.h"

namespace brumelo {
namespace {

using CategoryLoaded = CategoryBudgetSettingsUiState::Loaded;

// Name and emoji are fixed, so two items built from the same arguments are equal and a difference
// comes only from id, amount or flag. An amount of std::nullopt means no budget, which is distinct
// from a budget of 0.
CategoryBudgetItem budgetItem(const QString& id, std::optional<qint64> amount, bool isDefault = false) {
  return {id, QStringLiteral("식비"), QStringLiteral("restaurant"), amount, isDefault};
}

// Rate and remainder are derived from the two amounts: 80000 and 10000 give 0.125 and 70000. The
// budget must not be 0, because the division would then yield infinity or NaN, and NaN never
// equals itself.
CategoryBudgetEntity categoryBudget(qint64 budget, qint64 used) {
  return {QStringLiteral("food"),        QStringLiteral("식비"), QStringLiteral("restaurant"), budget, used,
          double(used) / double(budget), budget - used};
}

// Fields left unset keep their defaults, and TextForms spells those out: no category, active, no
// skipped months. Changing a default therefore changes the expected text.
FixedExpense rentRecord(qint64 amount) {
  FixedExpense f;
  f.id = QStringLiteral("fx-1");
  f.name = QStringLiteral("월세");
  f.amount = amount;
  f.paymentDay = 5;
  f.createdAt = 1000;
  return f;
}

// The id and the current instalment are the only differences between two rows, which is enough for
// a swap of rows to count as a change.
Expense installment(qint64 id, int current) {
  Expense e;
  e.id = id;
  e.store = QStringLiteral("가전");
  e.amount = 100000;
  e.categoryId = QStringLiteral("shopping");
  e.isInstallment = true;
  e.installmentMonths = 3;
  e.installmentCurrent = current;
  return e;
}

// The totals and the percentage are written by hand, not computed, so keep them in step with the
// lists: two rows of 100000 make 200000, and 3000000 of 4000000 is 0.75.
BudgetSettingsUiState::Loaded budgetLoaded() {
  BudgetSettingsUiState::Loaded l;
  l.income = 4000000;
  l.monthlyBudget = 3000000;
  l.percentage = 0.75;
  l.categoryBudgets = {categoryBudget(80000, 10000)};
  l.fixedExpenses = {rentRecord(500000)};
  l.totalFixedExpense = 500000;
  l.installments = {installment(1, 1), installment(2, 2)};
  l.totalInstallment = 200000;
  return l;
}

TEST(BudgetSettingsUiStateTest, TextForms) {
  BudgetSettingsUiState::Loaded whole = budgetLoaded();
  // A whole-number percentage has to keep its decimal in the text, as 1.0 and not 1.
  whole.percentage = 1;
  // Sets one of the three loading flags, so text that mixed them up would not match.
  whole.isInstallmentsLoading = true;
  const CategoryLoaded categories{{budgetItem("food", 300000), budgetItem("etc", std::nullopt, true)},
                                  QStringLiteral("여행"),
                                  QStringLiteral("flight"),
                                  true};

  // Each expected string names the fields in order. An absent optional prints as null, and an
  // Expense prints only as an instance of its type, so the contents of an instalment can't be
  // checked through this text.
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {budgetItem("food", std::nullopt, true).toString(),
       "CategoryBudgetItem(categoryId: food, name: 식비, emoji: restaurant, budgetAmount: null, isDefault: true)"},
      {BudgetSettingsUiState::loading().toString(), "BudgetSettingsUiState.loading()"},
      {BudgetSettingsUiState::saving().toString(), "BudgetSettingsUiState.saving()"},
      {BudgetSettingsUiState::saved().toString(), "BudgetSettingsUiState.saved()"},
      {BudgetSettingsUiState::error("저장 실패").toString(), "BudgetSettingsUiState.error(message: 저장 실패)"},
      {BudgetSettingsUiState::loaded(whole).toString(),
       "BudgetSettingsUiState.loaded(income: 4000000, monthlyBudget: 3000000, percentage: 1.0, categoryBudgets: "
       "[CategoryBudgetEntity(categoryId: food, categoryName: 식비, emoji: restaurant, budgetAmount: 80000, "
       "usedAmount: 10000, usageRate: 0.125, remaining: 70000)], isCategoryBudgetsLoading: false, fixedExpenses: "
       "[FixedExpense(id: fx-1, name: 월세, amount: 500000, paymentDay: 5, categoryId: null, isActive: true, "
       "lastRegisteredMonth: null, skippedMonths: [], isExcludedFromBudget: false, createdAt: 1000)], "
       "totalFixedExpense: 500000, isFixedExpensesLoading: false, installments: [Instance of 'Expense', Instance of "
       "'Expense'], totalInstallment: 200000, isInstallmentsLoading: true)"},
      {BudgetSettingsUiState::loaded({}).toString(),
       "BudgetSettingsUiState.loaded(income: 0, monthlyBudget: 0, percentage: 0.0, categoryBudgets: [], "
       "isCategoryBudgetsLoading: false, fixedExpenses: [], totalFixedExpense: 0, isFixedExpensesLoading: false, "
       "installments: [], totalInstallment: 0, isInstallmentsLoading: false)"},
      {CategoryBudgetSettingsUiState::loading().toString(), "CategoryBudgetSettingsUiState.loading()"},
      {CategoryBudgetSettingsUiState::error("boom").toString(), "CategoryBudgetSettingsUiState.error(message: boom)"},
      {CategoryBudgetSettingsUiState::loaded(categories).toString(),
       "CategoryBudgetSettingsUiState.loaded(categories: [CategoryBudgetItem(categoryId: food, name: 식비, emoji: "
       "restaurant, budgetAmount: 300000, isDefault: false), CategoryBudgetItem(categoryId: etc, name: 식비, emoji: "
       "restaurant, budgetAmount: null, isDefault: true)], newCategoryName: 여행, newCategoryEmoji: flight, "
       "isSaving: true)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Each row states whether two values are equal and expects the hashes to agree with that. Unequal
// values may share a hash in principle, so the unequal rows also rely on these particular pairs
// not colliding.
TEST(BudgetSettingsUiStateTest, EqualityAndHashOverAllFieldsInOrder) {
  const CategoryLoaded loaded{{budgetItem("a", 1000), budgetItem("b", std::nullopt)}, {}, {}, false};
  const BudgetSettingsUiState::Loaded budget = budgetLoaded();
  // Applies one edit to a copy of the base and wraps it as a state. The base is const, so no row
  // can affect the next.
  auto changed = [&](auto change) {
    BudgetSettingsUiState::Loaded copy = budget;
    change(copy);
    return BudgetSettingsUiState(copy);
  };

  // List order, an absent amount, an item's flag and the last field must each count. The final row
  // compares two different kinds of state rather than two field values.
  const struct {
    const char* what;
    CategoryBudgetSettingsUiState a, b;
    bool equal;
  } categoryCases[] = {
      {"loading", CategoryBudgetSettingsUiState::loading(), CategoryBudgetSettingsUiState::loading(), true},
      {"equal lists same order", loaded,
       loaded.copyWith({.categories = std::vector{budgetItem("a", 1000), budgetItem("b", std::nullopt)}}), true},
      {"same items in another order", loaded,
       loaded.copyWith({.categories = std::vector{loaded.categories[1], loaded.categories[0]}}), false},
      {"absent budget against 0", loaded.copyWith({.categories = std::vector{budgetItem("a", std::nullopt)}}),
       loaded.copyWith({.categories = std::vector{budgetItem("a", 0)}}), false},
      {"item flag", loaded.copyWith({.categories = std::vector{budgetItem("a", 1)}}),
       loaded.copyWith({.categories = std::vector{budgetItem("a", 1, true)}}), false},
      {"last field", loaded, loaded.copyWith({.isSaving = true}), false},
      {"error against loading", CategoryBudgetSettingsUiState::error(""), CategoryBudgetSettingsUiState::loading(),
       false},
  };
  for (const auto& c : categoryCases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(qHash(c.a) == qHash(c.b), c.equal) << c.what;
  }

  // An edit that does nothing still yields separate lists, which shows that equality goes by
  // content and not by address. The percentage row can demand exact equality because 3.0 / 4.0 is
  // exactly 0.75 in binary.
  const struct {
    const char* what;
    BudgetSettingsUiState a, b;
    bool equal;
  } budgetCases[] = {
      {"saved", BudgetSettingsUiState::saved(), BudgetSettingsUiState::saved(), true},
      {"saving never equals saved", BudgetSettingsUiState::saving(), BudgetSettingsUiState::saved(), false},
      {"loading against saving", BudgetSettingsUiState::loading(), BudgetSettingsUiState::saving(), false},
      {"equal lists, other objects", budget, changed([](auto&) {}), true},
      {"percentage by value", budget, changed([](auto& l) { l.percentage = 3.0 / 4.0; }), true},
      {"percentage", budget, changed([](auto& l) { l.percentage = 0.76; }), false},
      {"a category budget's field", budget, changed([](auto& l) { l.categoryBudgets[0].remaining = 1; }), false},
      {"a fixed expense's field", budget, changed([](auto& l) { l.fixedExpenses[0].amount = 1; }), false},
      {"installments in another order", budget,
       changed([](auto& l) { std::swap(l.installments[0], l.installments[1]); }), false},
      {"an installment's field", budget, changed([](auto& l) { l.installments[0].amount = 1; }), false},
      {"last field", budget, changed([](auto& l) { l.isInstallmentsLoading = true; }), false},
      {"error message", BudgetSettingsUiState::error("a"), BudgetSettingsUiState::error("b"), false},
  };
  for (const auto& c : budgetCases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(qHash(c.a) == qHash(c.b), c.equal) << c.what;
  }
}

TEST(BudgetSettingsUiStateTest, CopyKeepsOmittedFieldsAndWhenHandsOutFields) {
  const CategoryLoaded loaded{{budgetItem("a", 1000)}, QStringLiteral("여행"), QStringLiteral("flight"), false};
  const CategoryLoaded saving = loaded.copyWith({.isSaving = true});
  // The inner parentheses are needed: without them the macro would split its arguments at the
  // commas inside the braces.
  EXPECT_EQ(saving, (CategoryLoaded{loaded.categories, loaded.newCategoryName, loaded.newCategoryEmoji, true}));
  EXPECT_EQ(loaded.copyWith({.newCategoryName = QString()}).newCategoryEmoji, QStringLiteral("flight"));
  // An empty list that is passed in replaces the old one; it must not be taken for an omitted
  // field.
  EXPECT_TRUE(loaded.copyWith({.categories = std::vector<CategoryBudgetItem>{}}).categories.empty());

  // Only the loaded handler may run, and it gets the fields in order: one item, the name, the
  // emoji, then "!" because isSaving is true.
  const QString seen = CategoryBudgetSettingsUiState(saving).when(
      [] { return QStringLiteral("loading"); },
      [](const std::vector<CategoryBudgetItem>& items, const QString& name, const QString& emoji, bool isSaving) {
        return QString::number(items.size()) + name + emoji + (isSaving ? "!" : "");
      },
      [](const QString& message) { return message; });
  EXPECT_EQ(seen, QStringLiteral("1여행flight!"));

  // Turns each kind of state into its own number. The loaded handler adds its first, ninth and
  // tenth arguments, so handing fields out in the wrong order changes the sum.
  auto kind = [](const BudgetSettingsUiState& s) {
    return s.when([] { return 0; },
                  [](qint64 income, qint64, double, const auto&, bool, const auto&, qint64, bool, const auto& inst,
                     qint64 totalInstallment, bool) { return int(income / 1000000 + inst.size() + totalInstallment); },
                  [] { return 2; }, [] { return 3; }, [](const QString&) { return 4; });
  };
  EXPECT_EQ(kind(BudgetSettingsUiState::loading()), 0);
  // 4000000 / 1000000 is 4, plus two instalments, plus their total of 200000, gives 200006.
  EXPECT_EQ(kind(budgetLoaded()), 4 + 2 + 200000);
  EXPECT_EQ(kind(BudgetSettingsUiState::saving()), 2);
  EXPECT_EQ(kind(BudgetSettingsUiState::saved()), 3);
  EXPECT_EQ(kind(BudgetSettingsUiState::error("x")), 4);
}

}  // namespace
}  // namespace brumelo
