// A category deleted by a pull while a form that chose it is open: the save that comes before the
// form has read the list again is refused with a sentence in the interface language and writes
// nothing, and once the data version has moved the form no longer offers the category. The entry
// form, the bulk grid, the fixed-expense form and the category screen share that shape.
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <gtest/gtest.h>

#include <functional>

#include "features/bulk_entry/domain/bulk_expense_table.h"
#include "features/bulk_entry/presentation/desktop_bulk_expense_screen.h"
#include "features/category/presentation/category_management_view_model.h"
#include "features/category/presentation/desktop_category_management_screen.h"
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "features/fixed_expense/presentation/desktop_fixed_expense_entry_screen.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_view_model.h"
#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/desktop_router.h"
#include "l10n/category_gone_texts.h"
#include "services/expense_data_version.h"
#include "theme/app_theme.h"
#include "support/active_session.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/reader_checks.h"
#include "support/temp_folder.h"

namespace brumelo {
namespace {

using test::runUntil;

bool offers(const QComboBox* box, const QString& name) { return box->findText(name) >= 0; }

struct FormCase {
  const char* name;
  const char* location;
  // Fills the open form with an expense (or a rename) of GYM.
  std::function<void(QWidget* page)> fill;
  // Saves as the user would; answers the sentence the form shows.
  std::function<QString(QWidget* page)> save;
  // Whether the form still offers GYM.
  std::function<bool(QWidget* page)> offersGym;
  // Whether `fill` chose GYM in the form (rather than in a row or a dialog).
  bool choosesGym = false;
};

// Whether `widget` shows whole in the scroll area it is in (or is in none).
bool inView(const QWidget* widget) {
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
    if (const auto* scroll = qobject_cast<const QScrollArea*>(up)) {
      const QRect shown(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
      return scroll->viewport()->rect().contains(shown);
    }
  }
  return true;
}

// The window over a ledger with the category GYM, in `language`.
class GoneCategoryWindow : public test::LedgerTest {
 protected:
  void openWindow(const QString& language) {
    prefs->setString("selected_language", language);
    resetLedger({sharedPreferencesProvider.overrideWithValue(prefs), test::activeSessionOverride()});
    db().execute(QStringLiteral("INSERT OR REPLACE INTO categories (id, name, emoji, sortOrder, isDefault) "
                                "VALUES ('gym', 'GYM', 'more_horiz', 10, 0)"));
    (void)categoryService().getCategories();
    app = std::make_unique<BrumeloDesktopApp>(container(), BrumeloDesktopApp::defaultScreens());
    app->resize(1200, 800);
    app->show();
  }
  ~GoneCategoryWindow() override {
    app.reset();
    test::nextTurn();
  }

  QWidget* open(const char* location) {
    desktopRouter(container()).push(QString::fromLatin1(location));
    QWidget* page = nullptr;
    const auto find = [&] {
      for (QWidget* w : app->findChildren<QWidget*>()) {
        if (qobject_cast<DesktopExpenseEntryScreen*>(w) || qobject_cast<DesktopBulkExpenseScreen*>(w) ||
            qobject_cast<DesktopFixedExpenseEntryScreen*>(w) || qobject_cast<DesktopCategoryManagementScreen*>(w)) {
          page = w;
          return true;
        }
      }
      return false;
    };
    EXPECT_TRUE(runUntil(find));
    return page;
  }

  // `c`'s form open on the smallest window, filled.
  QWidget* openFilledOnTheSmallestWindow(const FormCase& c) {
    app->resize(BrumeloDesktopApp::kMinimumSize);
    QWidget* page = open(c.location);
    if (!page || !runUntil([&] { return c.offersGym(page); })) return nullptr;
    c.fill(page);
    test::nextTurn();
    return page;
  }

  // As a pull deletes it: the row stays, marked deleted.
  void pullDeletesGym() {
    db().execute(QStringLiteral("UPDATE categories SET deleted_at = '2026-03-08T00:00:00.000' WHERE id = 'gym'"));
  }

  // The expenses of GYM and every fixed expense (a fixed expense saved without its category too).
  int rowsOfGym() {
    int n = 0;
    for (const char* sql : {"SELECT COUNT(*) AS n FROM expenses WHERE categoryId = 'gym'",
                            "SELECT COUNT(*) AS n FROM fixed_expenses"}) {
      n += static_cast<int>(*db().queryFirst(QString::fromLatin1(sql))->value("n").integer());
    }
    return n;
  }
  QString gymName() {
    return db().queryFirst("SELECT name FROM categories WHERE id = 'gym'")->value("name").text().value_or(QString());
  }

  test::TempAppSupport folder;
  std::shared_ptr<PreferenceStore> prefs = std::make_shared<PreferenceStore>(folder.filePath("prefs.json"));
  std::unique_ptr<BrumeloDesktopApp> app;
};

class GoneCategoryFormsTest : public GoneCategoryWindow, public ::testing::WithParamInterface<FormCase> {
 protected:
  void SetUp() override { openWindow(QStringLiteral("ja")); }
};

TEST_P(GoneCategoryFormsTest, ASaveIntoItIsRefusedAndTheFormStopsOfferingIt) {
  const FormCase& c = GetParam();
  QWidget* page = open(c.location);
  ASSERT_TRUE(page);
  ASSERT_TRUE(runUntil([&] { return c.offersGym(page); }));
  c.fill(page);

  pullDeletesGym();
  // The save comes before the form has heard of the change.
  const QString said = c.save(page);
  const Texts& expected = std::string(c.name) == "category" ? kEditedCategoryGone : kChosenCategoryGone;
  EXPECT_EQ(said, expected(page));
  EXPECT_EQ(rowsOfGym(), 0);
  EXPECT_EQ(gymName(), "GYM");

  // A form that saved after all has closed: the check fails instead of reading a gone page.
  const QPointer<QWidget> shown(page);
  EXPECT_TRUE(runUntil([&] { return shown && !c.offersGym(shown); }));
}

// No save comes: the data version moving is what makes the open form read its categories again.
// A form that had chosen GYM chooses none and says why, as an alert, in view on the smallest
// window.
TEST_P(GoneCategoryFormsTest, APullThatDeletesItTakesItOutOfTheOpenFormAndSaysWhy) {
  const FormCase& c = GetParam();
  QWidget* page = openFilledOnTheSmallestWindow(c);
  ASSERT_TRUE(page);
  test::AlertRecorder alerts;
  pullDeletesGym();
  notifyExpenseDataChanged(container());
  EXPECT_TRUE(runUntil([&] { return !c.offersGym(page); }));
  EXPECT_EQ(rowsOfGym(), 0);
  if (!c.choosesGym) return;
  EXPECT_EQ(alerts.texts(), QStringList{kChosenCategoryRemoved(page)});
  ASSERT_EQ(alerts.objects().size(), 1);
  const auto* panel = qobject_cast<QWidget*>(alerts.objects().first().data());
  ASSERT_TRUE(panel);
  test::nextTurn();  // the layouts have placed it
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(inView(panel));
}

const FormCase kForms[] = {
    {"entry", "/expense/add",
     [](QWidget* page) {
       ExpenseEntryViewModel& vm = static_cast<DesktopExpenseEntryScreen*>(page)->viewModel();
       test::runUntilFinished([&] { return vm.onIntent(expense_entry::UpdateAmount{12000}); });
       test::runUntilFinished([&] { return vm.onIntent(expense_entry::SelectCategory{"gym"}); });
     },
     [](QWidget* page) {
       ExpenseEntryViewModel& vm = static_cast<DesktopExpenseEntryScreen*>(page)->viewModel();
       test::runUntilFinished([&] { return vm.onIntent(expense_entry::SaveExpense{}); });
       const auto* form = vm.state().as<ExpenseEntryUiState::Ready>();
       return form && form->errorMessage ? *form->errorMessage : QString();
     },
     [](QWidget* page) { return offers(page->findChild<QComboBox*>("categoryDropdown"), "GYM"); }, true},
    {"bulk", "/expense/bulk",
     [](QWidget* page) {
       (void)static_cast<DesktopBulkExpenseScreen*>(page)->table().paste(QStringLiteral("2026-03-01\t12000\tGYM\tgym"), 0);
     },
     [](QWidget* page) {
       auto* screen = static_cast<DesktopBulkExpenseScreen*>(page);
       test::runUntilFinished([&] { return screen->saveAll(); });
       return screen->errorLabel()->text();
     },
     [](QWidget* page) {
       for (const Category& c : static_cast<DesktopBulkExpenseScreen*>(page)->table().categories()) {
         if (c.id == "gym") return true;
       }
       return false;
     }},
    {"fixed", "/fixed-expense/add",
     [](QWidget* page) {
       FixedExpenseEntryViewModel& vm = static_cast<DesktopFixedExpenseEntryScreen*>(page)->viewModel();
       vm.onIntent(fixed_expense_entry::UpdateName{"Gym"});
       vm.onIntent(fixed_expense_entry::UpdateAmount{50000});
       vm.onIntent(fixed_expense_entry::SelectCategory{"gym"});
     },
     [](QWidget* page) {
       FixedExpenseEntryViewModel& vm = static_cast<DesktopFixedExpenseEntryScreen*>(page)->viewModel();
       vm.onIntent(fixed_expense_entry::SaveFixedExpense{});
       const auto* form = std::get_if<fixed_expense_entry::Ready>(&vm.state());
       return form && form->errorMessage ? *form->errorMessage : QString();
     },
     [](QWidget* page) { return offers(static_cast<DesktopFixedExpenseEntryScreen*>(page)->categoryBox(), "GYM"); },
     true},
    {"category", "/settings/category",
     [](QWidget* page) {
       CategoryManagementViewModel& vm = static_cast<DesktopCategoryManagementScreen*>(page)->viewModel();
       const auto& loaded = std::get<category_management::Loaded>(vm.state());
       for (const Category& c : loaded.categories) {
         if (c.id == "gym") vm.onIntent(category_management::OpenEditDialog{c});
       }
     },
     [](QWidget* page) {
       CategoryManagementViewModel& vm = static_cast<DesktopCategoryManagementScreen*>(page)->viewModel();
       vm.onIntent(category_management::UpdateCategory{"gym", "Gym and pool", "more_horiz"});
       const auto* loaded = std::get_if<category_management::Loaded>(&vm.state());
       return loaded && loaded->errorMessage ? *loaded->errorMessage : QString();
     },
     [](QWidget* page) {
       const auto* loaded = std::get_if<category_management::Loaded>(
           &static_cast<DesktopCategoryManagementScreen*>(page)->viewModel().state());
       if (!loaded) return false;
       for (const Category& c : loaded->categories) {
         if (c.id == "gym") return true;
       }
       return false;
     }},
};

// The refusal in each form's error panel, in every language and theme: whole, nothing cut.
class GoneCategoryRefusalLookTest : public GoneCategoryWindow, public ::testing::WithParamInterface<test::LookCase> {
 protected:
  ~GoneCategoryRefusalLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  // A new window in the case's language; the window starts in the system's look, the case's theme
  // goes over it.
  void openCaseWindow() {
    if (app) {
      app.reset();
      test::nextTurn();
    }
    openWindow(GetParam().language);
    AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  }
};

TEST_P(GoneCategoryRefusalLookTest, TheRefusalShowsWhole) {
  for (const FormCase& c : {kForms[0], kForms[1], kForms[2]}) {
    SCOPED_TRACE(c.name);
    openCaseWindow();
    QWidget* page = open(c.location);
    ASSERT_TRUE(page);
    ASSERT_TRUE(runUntil([&] { return c.offersGym(page); }));
    c.fill(page);
    pullDeletesGym();
    EXPECT_FALSE(c.save(page).isEmpty());
    test::nextTurn();
    EXPECT_EQ(test::emptyOrCut(page), QStringList());
    test::saveScreenshot(page, QStringLiteral("gone_category_%1_%2").arg(QLatin1String(c.name),
                                                                         test::lookCaseName(GetParam())));
  }
}

// What a form that had chosen GYM says once a pull deleted it, on the smallest window: whole,
// nothing cut, in view.
TEST_P(GoneCategoryRefusalLookTest, TheSentenceOfARemovedChoiceShowsWholeInView) {
  for (const FormCase& c : {kForms[0], kForms[2]}) {
    SCOPED_TRACE(c.name);
    openCaseWindow();
    QWidget* page = openFilledOnTheSmallestWindow(c);
    ASSERT_TRUE(page);
    test::AlertRecorder alerts;
    pullDeletesGym();
    notifyExpenseDataChanged(container());
    ASSERT_TRUE(runUntil([&] { return !alerts.objects().isEmpty(); }));
    test::nextTurn();
    EXPECT_TRUE(inView(qobject_cast<QWidget*>(alerts.objects().first().data())));
    EXPECT_EQ(test::emptyOrCut(page), QStringList());
    test::saveScreenshot(page, QStringLiteral("gone_category_removed_%1_%2").arg(QLatin1String(c.name),
                                                                                test::lookCaseName(GetParam())));
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, GoneCategoryRefusalLookTest, test::allLookCases(),
                         test::LookCaseNamer{});

INSTANTIATE_TEST_SUITE_P(Forms, GoneCategoryFormsTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& form) { return std::string(form.param.name); });

}  // namespace
}  // namespace brumelo
