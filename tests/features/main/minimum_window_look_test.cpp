// Every screen at the main window's minimum size, in each language and theme: nothing is squeezed
// below what its layout needs, no two controls cover each other and no text is cut. With
// BRUMELO_SCREENSHOT_DIR set, the renders are saved there as PNG files to look at.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/account/presentation/desktop_login_gate_screen.h"
#include "features/account/session_screen_fixture.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/selected_tab_index.h"
#include "scaffold_fixture.h"
#include "support/layout_fit.h"
#include "services/expense_data_version.h"
#include "support/look_case.h"
#include "support/look_checks.h"

namespace brumelo {
namespace {

using test::emptyOrCut;
using test::LookCase;
using test::nextTurn;
using test::ScaffoldHarness;
using test::ScaffoldOptions;
using test::squeezedOrOverlapping;

void expectFits(QWidget* window, const QString& screen) {
  EXPECT_EQ(squeezedOrOverlapping(window).join(" | ").toStdString(), "") << screen.toStdString();
  EXPECT_EQ(emptyOrCut(window).join(" | ").toStdString(), "") << screen.toStdString();
}

class MinimumWindowLookTest : public test::ThemedLookTest<> {};

TEST_P(MinimumWindowLookTest, EveryScreenFitsTheSmallestWindow) {
  const LookCase& c = GetParam();
  // The clock stands still on a fixed day, so every run shows the same month.
  const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
  ScaffoldOptions options = ScaffoldOptions::forLook(c.language, BrumeloDesktopApp::kMinimumSize);
  options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
  ScaffoldHarness app(options);
  // Content as wide as a user's: a large amount at a long store name, today.
  Expense expense;
  expense.store = QStringLiteral("Grand Department Store Main Branch, Third Floor");
  expense.amount = 123456789;
  expense.categoryId = QStringLiteral("shopping");
  expense.date = now.toMSecsSinceEpoch();
  expense.createdAt = expense.updatedAt = now;
  ASSERT_TRUE(app.container->read(expenseRepositoryProvider)->save(expense).isSuccess());
  notifyExpenseDataChanged(*app.container);

  for (int tab = 0; tab < kDesktopTabCount; ++tab) {
    app.container->read(selectedTabIndexProvider.notifier).setState(tab);
    nextTurn();
    const QString name = QStringLiteral("tab%1").arg(tab);
    expectFits(app.window.get(), name);
    test::saveScreenshot(app.window.get(), QStringLiteral("minimum_%1_%2").arg(test::lookCaseName(c), name));
  }
  for (const char* location :
       {"/expense/add", "/settings/budget", "/budget/category", "/budget/fixed-expense", "/fixed-expense/add",
        "/settings/data", "/stats/weekly", "/stats/category-analysis", "/stats/category/shopping",
         "/settings/notification", "/settings/category", "/batch/queue", "/settings/account",
         "/settings/debug"}) {
    pushRoute(*app.container, QString::fromLatin1(location));
    ASSERT_TRUE(test::runUntil([&] { return app.router().location() == QLatin1String(location); })) << location;
    nextTurn();
    expectFits(app.window.get(), location);
    QString name = QString::fromLatin1(location).mid(1);
    test::saveScreenshot(app.window.get(),
                         QStringLiteral("minimum_%1_%2").arg(test::lookCaseName(c), name.replace('/', '_')));
    app.router().pop();
    nextTurn();
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, MinimumWindowLookTest,
                         ::testing::Values(LookCase{"ko", false}, LookCase{"ja", false}, LookCase{"en", false},
                                           LookCase{"ko", true}, LookCase{"ja", true}, LookCase{"en", true}),
                         [](const auto& param) { return test::lookCaseName(param.param).toStdString(); });

// The login gate stands in the window on its own, before the main application exists.
class MinimumWindowGateTest : public test::SessionScreenTest {};

TEST_F(MinimumWindowGateTest, TheLoginGateFitsTheSmallestWindow) {
  window_.resize(BrumeloDesktopApp::kMinimumSize);
  auto* gate = new DesktopLoginGateScreen(
      screenModel(), [] {}, &window_);
  gate->setGeometry(window_.rect());
  gate->show();
  for (const LookCase& c : {LookCase{"ko", false}, LookCase{"ja", true}, LookCase{"en", false}}) {
    AppTheme::apply(c.dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    window_.setLocale(QLocale(c.language));
    session_->setState(desktop_session::NeedsLogin{});
    nextTurn();
    expectFits(&window_, "login gate " + test::lookCaseName(c));
    test::saveScreenshot(&window_, QStringLiteral("minimum_%1_login_gate").arg(test::lookCaseName(c)));
  }
  AppTheme::apply(AppTheme::lightTheme());
}

}  // namespace
}  // namespace brumelo
