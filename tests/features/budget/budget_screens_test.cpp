// The two budget screens wired to their view models over a ledger: what a click, a typed amount
// and closing the page end up storing.
#include <QApplication>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/budget/presentation/budget_amount_dialog.h"
#include "features/budget/presentation/budget_settings_view_model.h"
#include "features/budget/presentation/category_budget_settings_view_model.h"
#include "features/budget/presentation/category_budget_tile.h"
#include "features/budget/presentation/desktop_budget_settings_screen.h"
#include "features/budget/presentation/desktop_category_budget_settings_screen.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/installment_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"
#include "widgets/message_bar.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/manual_ticks.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"
#include "l10n/failure_text.h"

namespace brumelo {
namespace {

// Tests build a screen on the services of the fixture's container, act on it as a user does, and
// then read the same container to see what was stored. A screen is owned by the window passed in,
// which is a local of the test.
class BudgetScreensTest : public test::LedgerTest {
 protected:
  // A world whose clock stands still on a fixed day, so nothing here depends on today's date.
  BudgetScreensTest() {
    resetLedger({clockProvider.overrideWithValue(Clock([] { return kNow; }))});
  }
  static inline const QDateTime kNow = calendar::localDateTime(2026, 3, 14, 9, 30);

  // Navigation calls in the order they came, as "go /" or "push /budget/category"; a pop is logged
  // as "pop".
  QStringList moves;
  test::ManualTicks ticks;

  // The functions write to the fixture's list, so a screen using them must not outlive the test.
  // The push finishes at once, as if the opened page had closed straight away.
  BudgetNavigation recordingNavigation() {
    return {.go = [this](const QString& location) { moves << "go " + location; },
            .push = [this](const QString& location) -> QCoro::Task<> {
              moves << "push " + location;
              co_return;
            },
            .pop = [this] { moves << "pop"; }};
  }
  // A new view model on each call, over the container's shared services. Its change notice raises
  // expenseDataVersionProvider, which is how tests count the changes announced.
  std::shared_ptr<BudgetSettingsViewModel> budgetSettings() {
    const Clock clock = container().read(clockProvider);
    return std::make_shared<BudgetSettingsViewModel>(
        container().read(budgetRepositoryProvider),
        BudgetSettingsSources::of(
            std::make_shared<CategoryBudgetService>(container().read(categoryServiceProvider),
                                                    container().read(databaseHelperProvider), clock),
            container().read(fixedExpenseServiceProvider),
            std::make_shared<InstallmentService>(container().read(expenseRepositoryProvider), clock)),
        nullptr, [this] { notifyExpenseDataChanged(container()); }, clock);
  }
  DesktopBudgetSettingsScreen* settingsScreen(QWidget& window, BudgetNavigation navigation) {
    std::shared_ptr<CategoryService> categories = container().read(categoryServiceProvider);
    return new DesktopBudgetSettingsScreen(
        budgetSettings(), won(), [categories](const QString& id) { return categories->getEmojiSync(id); },
        std::move(navigation), &window);
  }
  // The category budget screen whose view model waits a pause that only the test's ticks end.
  DesktopCategoryBudgetSettingsScreen* categoryScreen(QWidget& window, BudgetNavigation navigation) {
    // The hour is never waited out: a stored amount must come from closing the page and not from
    // the pause running out.
    return new DesktopCategoryBudgetSettingsScreen(
        std::make_shared<CategoryBudgetSettingsViewModel>(
            container().read(categoryServiceProvider), [this] { notifyExpenseDataChanged(container()); },
            std::chrono::hours(1), ticks.factory()),
        won(), std::move(navigation), &window);
  }
  // The budget settings screen filling a shown window.
  DesktopBudgetSettingsScreen* showSettings(QWidget& window) {
    window.resize(900, 900);
    auto* screen = settingsScreen(window, recordingNavigation());
    screen->setGeometry(window.rect());
    window.show();
    // The turn of the event loop lets the page load before a test looks for its widgets.
    test::nextTurn();
    return screen;
  }
  static CurrencyFormatter won() { return CurrencyFormatter(KrwConfig()); }
};

TEST_F(BudgetScreensTest, TheAmountDialogSavesTheBudgetAndTheScreenShowsIt) {
  QWidget window;
  DesktopBudgetSettingsScreen* screen = showSettings(window);
  auto* card = screen->findChild<QAbstractButton*>("monthlyBudgetCard");
  ASSERT_NE(card, nullptr);
  // With no budget stored the card shows 0 and is not left blank.
  EXPECT_EQ(card->findChild<QLabel*>("monthlyBudgetAmount")->text(), "0원");

  QTest::keyClick(card, Qt::Key_Return);  // the keyboard opens it as a click does
  BudgetAmountDialog* dialog = nullptr;
  // The wait assigns `dialog` as it goes and also asks for the focus, because the keys below are
  // meant for a field that is ready to take them.
  ASSERT_TRUE(test::runUntil(
      [&] { return (dialog = window.findChild<BudgetAmountDialog*>()) && dialog->field()->hasFocus(); }));
  QTest::keyClicks(dialog->field(), "800000");
  QTest::keyClick(dialog->field(), Qt::Key_Return);
  // The label is looked up anew on each try, since reading the budget again may replace it; a
  // pointer kept from before could dangle.
  ASSERT_TRUE(test::runUntil([&] {
    auto* amount = screen->findChild<QLabel*>("monthlyBudgetAmount");
    return amount && amount->text() == "800,000원";
  }));
  EXPECT_EQ(container().read(budgetRepositoryProvider)->getCurrent().data()->monthlyBudget, 800000);
  // One save, one notice that the data changed.
  EXPECT_EQ(container().read(expenseDataVersionProvider), 1);
  MessageBar* message = MessageBar::current(&window);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "Budget saved");
  EXPECT_EQ(message->kind(), MessageBar::Kind::success);

  screen->findChild<QPushButton*>("setCategoryBudgetButton")->click();
  screen->findChild<QPushButton*>("backButton")->click();
  QApplication::setActiveWindow(&window);
  // The card is fetched again here, as the one found at the start may be gone after the save.
  QTest::keyClick(screen->findChild<QAbstractButton*>("monthlyBudgetCard"), Qt::Key_Escape);
  // The back button and Esc both lead to "go /", hence the two equal entries.
  EXPECT_EQ(moves, QStringList({"push /budget/category", "go /", "go /"}));
}

// The dialog lies inside the window: Esc in it closes the dialog alone, not the page under it.
TEST_F(BudgetScreensTest, EscInTheAmountDialogCancelsItAndLeavesThePage) {
  QWidget window;
  DesktopBudgetSettingsScreen* screen = showSettings(window);
  QApplication::setActiveWindow(&window);
  QTest::keyClick(screen->findChild<QAbstractButton*>("monthlyBudgetCard"), Qt::Key_Return);
  BudgetAmountDialog* dialog = nullptr;
  ASSERT_TRUE(test::runUntil(
      [&] { return (dialog = window.findChild<BudgetAmountDialog*>()) && dialog->field()->hasFocus(); }));
  QTest::keyClicks(dialog->field(), "800000");
  QTest::keyClick(dialog->field(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(moves.isEmpty());
  // Gives a save started by mistake the chance to show before the amount and the message bar are
  // checked.
  test::nextTurn();
  EXPECT_EQ(screen->findChild<QLabel*>("monthlyBudgetAmount")->text(), "0원");
  // Cancelling is neither a success nor a failure, so nothing is announced.
  EXPECT_EQ(MessageBar::current(&window), nullptr);
}

TEST_F(BudgetScreensTest, AFailedSaveKeepsThePageAndTellsTheCauseInTheMessageBar) {
  QWidget window;
  DesktopBudgetSettingsScreen* screen = showSettings(window);
  db().execute("PRAGMA query_only = 1");  // the ledger refuses writes, as a read-only file does

  QTest::keyClick(screen->findChild<QAbstractButton*>("monthlyBudgetCard"), Qt::Key_Return);
  BudgetAmountDialog* dialog = nullptr;
  ASSERT_TRUE(test::runUntil(
      [&] { return (dialog = window.findChild<BudgetAmountDialog*>()) && dialog->field()->hasFocus(); }));
  QTest::keyClicks(dialog->field(), "800000");
  QTest::keyClick(dialog->field(), Qt::Key_Return);
  MessageBar* message = nullptr;
  // The message appears some turns after Return, and the wait keeps the bar it found for the
  // checks below.
  ASSERT_TRUE(test::runUntil([&] { return (message = MessageBar::current(&window)) != nullptr; }));
  EXPECT_EQ(message->text(), "Failed to save budget: " + failureCauseText(FailureCause::readOnly));
  EXPECT_EQ(message->kind(), MessageBar::Kind::failure);
  // The label can be missing while the page reads the budget again, so wait for it before reading
  // its text.
  ASSERT_TRUE(test::runUntil([&] { return screen->findChild<QLabel*>("monthlyBudgetAmount") != nullptr; }));
  EXPECT_EQ(screen->findChild<QLabel*>("monthlyBudgetAmount")->text(), "0원");  // what is stored
  // This widget would replace the page's content; a save that failed is told in the message bar
  // alone.
  EXPECT_EQ(screen->findChild<QWidget*>("budgetSettingsError"), nullptr);
  // Writes are allowed again for whatever still uses this connection when the test ends.
  db().execute("PRAGMA query_only = 0");
}

TEST_F(BudgetScreensTest, ClosingTheCategoryScreenStoresWhatWasTypedBeforeItAnswers) {
  // By the back arrow, whose click takes the focus from the field, and by Esc, which leaves the
  // focus in the field: either way the amount is written before the page answers.
  const std::function<void(DesktopCategoryBudgetSettingsScreen*, QLineEdit*)> closers[] = {
      [](DesktopCategoryBudgetSettingsScreen* screen, QLineEdit*) {
        QTest::mouseClick(screen->findChild<QPushButton*>("backButton"), Qt::LeftButton);
      },
      [](DesktopCategoryBudgetSettingsScreen*, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Escape); },
  };
  // Differs in each round, 120000 and then 121000, so the second round cannot pass on what the
  // first one stored.
  qint64 typed = 120000;
  for (const auto& close : closers) {
    BudgetNavigation navigation = recordingNavigation();
    std::optional<qint64> storedWhenClosed;
    QString id;
    // Reads the ledger at the very moment the page asks to be closed, so an amount written any
    // later would not be seen. It captures `id` by reference, which is filled in below before
    // anything closes.
    navigation.pop = [&] { storedWhenClosed = categoryService().getCategoryById(id)->budgetAmount; };
    QWidget window;
    window.resize(900, 900);
    auto* screen = categoryScreen(window, navigation);
    screen->setGeometry(window.rect());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_FALSE(screen->tiles().empty());
    QLineEdit* field = screen->tiles().front()->amountField();
    id = screen->tiles().front()->item().categoryId;
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    // The field may already hold an amount, as it does in the second round, so the typed digits
    // have to replace it and not join it.
    field->selectAll();
    QTest::keyClicks(field, QString::number(typed));
    // Grouping while typing is checked for the first amount only, as the expected text is written
    // out for it.
    if (typed == 120000) {
      EXPECT_EQ(field->text(), "120,000");
    }

    // Long before the pause would have ended.
    close(screen, field);
    // If the page never asked to close, the optional is still empty and this fails as well.
    EXPECT_EQ(storedWhenClosed, typed);
    typed += 1000;
  }
  // One notice for each closing. With the back arrow the field loses the focus and the page closes
  // too, yet the amount is announced once.
  EXPECT_EQ(container().read(expenseDataVersionProvider), 2);
}

// What was done to an installment on its own page shows when that page closes.
TEST_F(BudgetScreensTest, TheInstallmentsAreReadAgainWhenTheOpenedExpenseCloses) {
  InstallmentService installments(container().read(expenseRepositoryProvider), container().read(clockProvider));
  const Result<qint64> first =
      installments.createAndSaveInstallmentExpenses({.categoryId = categoryService().getCategories().front().id,
                                                     .firstDate = kNow,
                                                     .store = QStringLiteral("냉장고"),
                                                     .totalAmount = 300000,
                                                     .months = 3});
  ASSERT_TRUE(first.isSuccess());
  // The service answers with the id of the first payment. The group is looked up through it now,
  // because the payment is gone once the opened page has deleted the series.
  const QString groupId =
      *container().read(expenseRepositoryProvider)->getById(first.data()).data()->installmentGroupId;

  BudgetNavigation navigation = recordingNavigation();
  // Stands in for the expense page: the series is deleted before the coroutine ends, so a screen
  // that reads again after awaiting the push finds it gone.
  navigation.push = [&](const QString& location) -> QCoro::Task<> {
    moves << "push " + location;
    // Deleted on that page.
    EXPECT_TRUE(container().read(expenseRepositoryProvider)->deleteInstallmentGroup(groupId).isSuccess());
    co_return;
  };
  QWidget window;
  window.resize(900, 900);
  auto* screen = settingsScreen(window, navigation);
  screen->setGeometry(window.rect());
  window.show();
  QAbstractButton* card = nullptr;
  // The card appears once the installments have loaded, which may take some turns of the event
  // loop.
  ASSERT_TRUE(
      test::runUntil([&] { return (card = screen->findChild<QAbstractButton*>("installmentCard")) != nullptr; }));
  card->click();
  // The click reaches the push at once, with the id of the first payment in the route.
  EXPECT_EQ(moves, QStringList({"push /expense/" + QString::number(first.data())}));
  // No card is left because the only series was deleted; a screen that did not read again would
  // keep showing it.
  EXPECT_TRUE(test::runUntil([&] { return screen->findChild<QAbstractButton*>("installmentCard") == nullptr; }));
}

// Walked with the keyboard as a new user would, before any click: every stop is shown, named and
// shows the focus, in reading order; the amount fields are stops from the start; Enter on a
// focused button does what a click does.
TEST_F(BudgetScreensTest, TheKeyboardReachesEveryControlOfBothScreens) {
  // The theme is shared by the process, so it is set here and not taken over from an earlier test.
  AppTheme::apply(AppTheme::lightTheme());
  {
    // The inner scope destroys this window before the second one is shown, so the two never
    // compete for the focus.
    QWidget window;
    window.resize(900, 1400);
    auto* screen = settingsScreen(window, recordingNavigation());
    screen->setGeometry(window.rect());
    test::showActive(&window);
    auto* setCategories = screen->findChild<QPushButton*>("setCategoryBudgetButton");
    // The button may not be there until the page has loaded, and the walk would miss it if it
    // started earlier.
    ASSERT_TRUE(
        test::runUntil([&] { return (setCategories = screen->findChild<QPushButton*>("setCategoryBudgetButton")); }));
    const test::TabWalk walk = test::walkTabChain(screen);
    // Joined into one text, so a failure lists every faulty stop at once.
    EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
    // value(0) gives a null pointer for an empty walk, where indexing would be out of range.
    EXPECT_EQ(walk.stops.value(0), screen->findChild<QWidget*>("backButton"));
    EXPECT_TRUE(walk.stops.contains(setCategories));
    setCategories->setFocus();
    QTest::keyClick(setCategories, Qt::Key_Return);
    // A single entry shows that Enter pressed the button once; the text after it tells where it
    // led if not.
    EXPECT_EQ(moves.size(), 1) << moves.join(", ").toStdString();
  }
  QWidget window;
  window.resize(900, 1400);
  auto* screen = categoryScreen(window, recordingNavigation());
  screen->setGeometry(window.rect());
  test::showActive(&window);
  ASSERT_FALSE(screen->tiles().empty());
  const test::TabWalk walk = test::walkTabChain(screen);
  EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
  // Looks for the amount field of every tile, since a field reachable only after a click would be
  // missing from the walk.
  for (CategoryBudgetTile* tile : screen->tiles()) {
    EXPECT_TRUE(walk.stops.contains(tile->amountField())) << tile->item().name.toStdString();
  }
}

}  // namespace
}  // namespace brumelo
