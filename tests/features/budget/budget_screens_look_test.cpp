// Renders the budget settings screen, its amount dialog, the category budget screen and the icon
// picker offscreen in each language and theme over a ledger with data, checks that nothing that
// should carry text is empty or cut, and saves the renders when BRUMELO_SCREENSHOT_DIR is set.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/async.h"
#include "core/currency/currency_formatter.h"
#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/budget/presentation/budget_amount_dialog.h"
#include "features/budget/presentation/budget_colors.h"
#include "features/budget/presentation/budget_settings_view_model.h"
#include "features/budget/presentation/category_budget_settings_view_model.h"
#include "features/budget/presentation/category_budget_tile.h"
#include "features/budget/presentation/category_icon_picker_sheet.h"
#include "features/budget/presentation/budget_summary_card.h"
#include "features/budget/presentation/desktop_budget_settings_screen.h"
#include "features/budget/presentation/desktop_category_budget_settings_screen.h"
#include "features/budget/presentation/installment_section.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/installment_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "services/category_service.h"
#include "l10n/app_localizations.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "l10n/failure_text.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {

// One variant of the renders: a language code, which also picks the currency, and a theme.
struct BudgetLookCase {
  QString language;
  bool dark;
};

// The constructor sets up language, theme and data, so a test only builds its screen and hands it
// to expectWhole. Each test runs once for each BudgetLookCase.
class BudgetScreensLookTest : public test::LedgerTest, public ::testing::WithParamInterface<BudgetLookCase> {
 protected:
  BudgetScreensLookTest() {
    AppLocalizations::setActive(QLocale(GetParam().language));
    AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    // The clock stands still on a fixed day, so every render shows the same month.
    resetLedger({clockProvider.overrideWithValue(Clock([] { return kNow; }))});
    // Filled after the reset, so the data lands in the ledger the screens read and is dated by the
    // fixed clock.
    fillLedger();
  }
  // The theme is shared by the whole process, so it goes back to light for the tests that run
  // afterwards.
  ~BudgetScreensLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }
  // Static, so the clock's lambda can read it without capturing the fixture.
  static inline const QDateTime kNow = calendar::localDateTime(2026, 3, 14, 9, 30);

  // A budget below its fixed expenses (a negative available amount), category budgets at each
  // usage colour, and an installment series.
  void fillLedger() {
    CategoryService& categories = categoryService();
    categories.updateCategoryBudget("food", 300000);
    categories.updateCategoryBudget("cafe", 50000);
    categories.updateCategoryBudget("transport", 100000);
    auto expenses = container().read(expenseRepositoryProvider);
    const QDateTime now = kNow;
    const Clock clock = container().read(clockProvider);
    const auto spend = [&](const QString& category, double amount) {
      Expense e;
      e.store = "store";
      e.amount = amount;
      e.categoryId = category;
      e.date = now.toMSecsSinceEpoch();
      // ASSERT leaves this lambda, not fillLedger, so after a failed save the remaining data is
      // still written.
      ASSERT_TRUE(expenses->save(e).isSuccess());
    };
    // Against the budgets above these come to 120000 / 300000 = 40 %, 42000 / 50000 = 84 % and
    // 130000 / 100000 = 130 %, one for each usage colour. Changing an amount or a budget can drop
    // a colour that the settings test counts.
    spend("food", 120000);
    spend("cafe", 42000);
    spend("transport", 130000);
    ASSERT_TRUE(container()
                    .read(fixedExpenseServiceProvider)
                    ->addFixedExpense({.name = "월세",
                                       .amount = 650000,
                                       .paymentDay = 25,
                                       .categoryId = QStringLiteral("living"),
                                       .isExcludedFromBudget = false})
                    .isSuccess());
    InstallmentService installments(expenses, clock);
    // One series of 12 payments, 1200000 / 12 = 100000 a month. Its long store name gives the
    // cut-text check something to catch on the card.
    ASSERT_TRUE(installments
                    .createAndSaveInstallmentExpenses({.categoryId = "shopping",
                                                       .firstDate = now,
                                                       .store = "가전제품 매장 (냉장고 12개월 할부)",
                                                       .totalAmount = 1200000,
                                                       .months = 12})
                    .isSuccess());
    // 600000 less the 650000 of fixed expenses is -50000, so the screen is drawn with a negative
    // amount. The fixed expenses stored in the budget itself stay 0; the total comes from the
    // fixed expense service.
    EXPECT_TRUE(BudgetRepositoryImpl(container().read(databaseHelperProvider), clock)
                    .save({std::nullopt, 600000, 3000000, 0, std::nullopt, std::nullopt})
                    .isSuccess());
  }

  // For example "budget_settings_ko_dark", so the variants do not overwrite each other's files.
  QString shotName(const QString& what) const {
    return QStringLiteral("%1_%2_%3").arg(what, GetParam().language, GetParam().dark ? "dark" : "light");
  }
  // Checks and renders `root` and what lies in it: pass the window for a whole page, or a dialog
  // for that dialog alone. Comparing the joined faults with an empty string makes a failure print
  // the widgets at fault.
  void expectWhole(QWidget* root, const QString& what) {
    EXPECT_EQ(test::emptyOrCut(root).join(" | ").toStdString(), "") << what.toStdString();
    EXPECT_FALSE(root->grab().isNull());
    test::saveScreenshot(root, shotName(what));
  }

  // Each language in its own currency.
  CurrencyFormatter currencyOfLanguage() const {
    // A language other than Japanese and English falls through to won.
    const QString& language = GetParam().language;
    const CurrencyConfig config = language == "ja"   ? CurrencyConfig(JpyConfig())
                                  : language == "en" ? CurrencyConfig(UsdConfig())
                                                     : CurrencyConfig(KrwConfig());
    return CurrencyFormatter(config);
  }

  // Goes nowhere. The co_return makes push a coroutine that finishes at once, so a caller awaiting
  // it carries on.
  BudgetNavigation noNavigation() {
    return {.go = [](const QString&) {}, .push = [](const QString&) -> QCoro::Task<> { co_return; }, .pop = [] {}};
  }

  // The budget settings screen over the ledger, filling `window`.
  DesktopBudgetSettingsScreen* settingsScreen(QWidget& window) {
    const Clock clock = container().read(clockProvider);
    auto categoryBudgets = std::make_shared<CategoryBudgetService>(container().read(categoryServiceProvider),
                                                                   container().read(databaseHelperProvider), clock);
    auto viewModel = std::make_shared<BudgetSettingsViewModel>(
        container().read(budgetRepositoryProvider),
        BudgetSettingsSources::of(
            categoryBudgets, container().read(fixedExpenseServiceProvider),
            std::make_shared<InstallmentService>(container().read(expenseRepositoryProvider), clock)),
        nullptr, [] {}, clock);
    // The emoji lookup below holds its own share of the service, so it stays valid for as long as
    // the screen keeps the function.
    std::shared_ptr<CategoryService> categories = container().read(categoryServiceProvider);
    window.resize(900, 1400);
    // The window is the parent and deletes the screen; the returned pointer is good while the
    // window lives.
    auto* screen = new DesktopBudgetSettingsScreen(
        viewModel, currencyOfLanguage(), [categories](const QString& id) { return categories->getEmojiSync(id); },
        noNavigation(), &window);
    screen->setGeometry(window.rect());
    window.show();
    // Gives the event loop a turn, so the page has its content before the caller looks for widgets
    // in it.
    test::nextTurn();
    return screen;
  }

  // Members are built before the constructor body and destroyed after the destructor body, so this
  // one spans the change of language made there.
  test::ScopedAppLanguage language_;
};

TEST_P(BudgetScreensLookTest, BudgetSettingsAndItsDialog) {
  QWidget window;
  DesktopBudgetSettingsScreen* screen = settingsScreen(window);
  ASSERT_NE(screen->findChild<QWidget*>("budgetSettingsBody"), nullptr);
  // The twelve payments belong to one series and make one card.
  EXPECT_EQ(screen->findChildren<QWidget*>("installmentCard").size(), 1);
  // The colours that carry meaning reach the screen, on cards as elsewhere.
  const QColor primary = AppTheme::active().colorScheme().primary;
  const struct {
    const char* label;
    QColor colour;
  } meaningful[] = {{"fixedExpenseTotal", budgetColors::fixedExpense()},
                    {"installmentBadge", primary},
                    {"remainderText", budgetColors::over()}};  // transport, spent past its budget
  // Several labels can share a name, and one of them in the right colour is enough. With no label
  // of that name any_of is false, so a missing widget fails here too.
  for (const auto& m : meaningful) {
    const QList<QLabel*> labels = screen->findChildren<QLabel*>(m.label);
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return test::drawsColour(l, m.colour); }))
        << m.label;
  }
  // Gathers the distinct colours found across the usage texts. Two equal colours in a theme would
  // count once and miss the expected 3.
  QList<QColor> usageColours;
  for (QLabel* usage : screen->findChildren<QLabel*>("usageText")) {
    for (const QColor& c : {primary, budgetColors::nearLimit(), budgetColors::over()}) {
      if (test::drawsColour(usage, c) && !usageColours.contains(c)) usageColours << c;
    }
  }
  EXPECT_EQ(usageColours.size(), 3);  // 40 %, 84 % and 130 % used
  expectWhole(&window, "budget_settings");
  window.resize(1440, 900);
  // No layout ties the screen to the window, so it has to be resized by hand after the window.
  screen->setGeometry(window.rect());
  test::nextTurn();
  expectWhole(&window, "budget_settings_large");

  screen->editBudget();
  BudgetAmountDialog* dialog = nullptr;
  // The dialog does not have to be up when editBudget returns, so this waits until it exists and
  // its field has the focus.
  ASSERT_TRUE(test::runUntil([&] {
    dialog = window.findChild<BudgetAmountDialog*>();
    return dialog && dialog->field()->hasFocus();
  }));
  // The field shows the stored amount grouped and without a currency sign, the same in each of the
  // three currencies.
  EXPECT_EQ(dialog->field()->text(), "600,000");
  expectWhole(dialog, "budget_amount_dialog");
  dialog->reject();
  // Lets whatever waited for the dialog's answer run while the window, a local, still exists.
  test::nextTurn();
}

// A month whose category sums the ledger cannot read (amounts another tool stored beyond what 64
// bits hold) says so where the category budgets stand, never that none are set.
TEST_P(BudgetScreensLookTest, ACategorySumThatFailsIsSaid) {
  // One such amount fits in 64 signed bits, whose limit is about 9.22e18; two add up to 1e19 and
  // do not. The next statement puts both in one category, so it is the sum that fails and not a
  // single row.
  db().execute("UPDATE expenses SET amount = 5000000000000000000 WHERE categoryId IN ('food', 'cafe')");
  db().execute("UPDATE expenses SET categoryId = 'food' WHERE categoryId = 'cafe'");
  QWidget window;
  DesktopBudgetSettingsScreen* screen = settingsScreen(window);
  auto* failure = screen->findChild<QLabel*>("categoryBudgetsFailure");
  ASSERT_NE(failure, nullptr);
  // The cause shown is the general one, since a sum out of range is none of the specific causes.
  EXPECT_EQ(failure->text(), failureCauseText(FailureCause::other));
  EXPECT_EQ(screen->findChild<QWidget*>("emptyCategoryBudgets"), nullptr);
  expectWhole(&window, "budget_settings_category_failure");
}

// Fixed expenses whose total the ledger cannot read say so on their row, and no amount left over
// is worked out from a total of 0.
TEST_P(BudgetScreensLookTest, AFixedExpenseTotalThatFailsIsSaid) {
  // Each amount fits in 64 bits but their total of 1e19 does not, so the rows are readable and the
  // total is not.
  db().execute(
      "INSERT INTO fixed_expenses (id, name, amount, payment_day, created_at) VALUES "
      "('f1', 'rent', 5000000000000000000, 1, 0), ('f2', 'loan', 5000000000000000000, 2, 0)");
  QWidget window;
  DesktopBudgetSettingsScreen* screen = settingsScreen(window);
  auto* failure = screen->findChild<QLabel*>("fixedExpensesFailure");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->text(), failureCauseText(FailureCause::other));
  EXPECT_EQ(screen->findChild<QLabel*>("fixedExpenseTotal"), nullptr);
  EXPECT_EQ(screen->findChild<BudgetSummaryCard*>(), nullptr);
  expectWhole(&window, "budget_settings_fixed_failure");
}

TEST_P(BudgetScreensLookTest, CategoryBudgetsAndTheIconPicker) {
  // A long name that the user added has to fit its tile as the other categories do.
  categoryService().addCategory("반려동물 용품과 병원비", "pets");
  QWidget window;
  window.resize(900, 900);
  auto* screen = new DesktopCategoryBudgetSettingsScreen(
      std::make_shared<CategoryBudgetSettingsViewModel>(container().read(categoryServiceProvider), [] {}),
      currencyOfLanguage(), noNavigation(), &window);
  screen->setGeometry(window.rect());
  window.show();
  test::nextTurn();
  // One tile for each category, the one just added included.
  EXPECT_EQ(screen->tiles().size(), categoryService().getCategories().size());
  expectWhole(&window, "category_budget");
  window.resize(1440, 900);
  screen->setGeometry(window.rect());
  test::nextTurn();
  expectWhole(&window, "category_budget_large");

  // Declared after the window, so it is destroyed first and takes itself off its parent, which
  // then does not delete an object on the stack.
  CategoryIconPickerSheet sheet(&window, "pets");
  sheet.open();
  test::nextTurn();
  // QRect::bottom() is top + height - 1, so a sheet flush with the lower edge of a 900 high window
  // ends at 899.
  EXPECT_EQ(sheet.sheet()->geometry().bottom(), window.height() - 1);
  // The sheet gets at least the height its content asks for, so no row of it is squeezed.
  EXPECT_GE(sheet.sheet()->height(), sheet.sheet()->sizeHint().height());
  // Rendered through the window, so the shot shows the sheet over the page it covers.
  expectWhole(&window, "icon_picker");
  sheet.dismiss();
}

// Three languages in two themes make six variants of each test above. A language added here needs
// its currency in currencyOfLanguage, or it is shown in won.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, BudgetScreensLookTest,
                         ::testing::Values(BudgetLookCase{"ko", false}, BudgetLookCase{"ja", false},
                                           BudgetLookCase{"en", false}, BudgetLookCase{"ko", true},
                                           BudgetLookCase{"ja", true}, BudgetLookCase{"en", true}),
                         [](const auto& param) {
                           // Gives names such as "ko_dark". GoogleTest takes only letters, digits
                           // and underscores here, and the names must differ.
                           return (param.param.language + (param.param.dark ? "_dark" : "_light")).toStdString();
                         });

}  // namespace
}  // namespace brumelo
