// The pieces of the budget screens: the amount dialog, the summary and category cards, the
// installment section and the icon picker sheet.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/async.h"
#include "core/currency/currency_config.h"
#include "core/currency/currency_formatter.h"
#include "features/budget/presentation/budget_amount_dialog.h"
#include "features/budget/presentation/budget_summary_card.h"
#include "features/budget/presentation/category_budget_card.h"
#include "features/budget/presentation/category_budget_section.h"
#include "features/budget/presentation/category_icon_picker_sheet.h"
#include "features/budget/presentation/installment_section.h"
#include "features/budget/presentation/new_category_input.h"
#include "support/event_loop.h"
#include "theme/app_theme.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

const CurrencyFormatter kWonFormat{KrwConfig()};

// A cancelled dialog and one still open both have no answer; finished tells them apart.
struct DialogRun {
  std::optional<qint64> answer;
  bool finished = false;
};

// Opens the dialog as the screen does and lets `act` work on it.
DialogRun runDialog(QWidget* parent, qint64 current, const std::function<void(BudgetAmountDialog&)>& act) {
  // Shared with the coroutine, so the result stays valid whichever of the two ends last.
  auto run = std::make_shared<DialogRun>();
  // The values go in as parameters because a coroutine copies its parameters into its own frame.
  // Captures would stay in this temporary lambda, which is gone by the time the coroutine resumes.
  runGuarded([](QWidget* owner, qint64 amount, std::shared_ptr<DialogRun> into) -> QCoro::Task<> {
    into->answer = co_await BudgetAmountDialog::ask(owner, amount);
    into->finished = true;
  }(parent, current, run));
  const auto dialogs = parent->findChildren<BudgetAmountDialog*>();
  BudgetAmountDialog* dialog = dialogs.isEmpty() ? nullptr : dialogs.last();  // earlier ones may await deletion
  // An ASSERT can't be used in a function that returns a value, so the null case is reported here
  // and skipped below.
  EXPECT_NE(dialog, nullptr);
  if (dialog) {
    // Typing is meant to replace the selected amount, so the test acts only once the field has
    // focus.
    test::runUntil([&] { return dialog->field()->hasFocus(); });
    act(*dialog);
    // As the application's own loop does: deletions queued meanwhile are carried out first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  test::runUntil([&] { return run->finished; });
  return *run;
}

// Covers the three ways out of the dialog: Return, the save button and the cancel button.
TEST(BudgetAmountDialogTest, ShowsTheBudgetGroupedAndSelectedAndAnswersWhatIsTyped) {
  QWidget window;
  window.resize(800, 600);
  window.show();
  const DialogRun typed = runDialog(&window, 1500000, [](BudgetAmountDialog& dialog) {
    EXPECT_EQ(dialog.field()->text(), "1,500,000");
    EXPECT_EQ(dialog.field()->selectedText(), "1,500,000");
    // The keys replace the selected 1,500,000 instead of being added to it, and the separators are
    // put in again as the digits arrive.
    QTest::keyClicks(dialog.field(), "2000000");
    EXPECT_EQ(dialog.field()->text(), "2,000,000");
    QTest::keyClick(dialog.field(), Qt::Key_Return);
  });
  EXPECT_EQ(typed.answer, 2000000);

  const struct {
    const char* pasted;
    std::optional<qint64> answer;
  } cases[] = {{"", 0},                       // emptied
               {"12a3b4", 1234},              // letters are dropped
               {"12345678901234567890", 0}};  // too long for a whole number: 0, never a wrapped amount
  // The same window serves every case, so dialogs from earlier rounds may still be among its
  // children; runDialog takes the last one. The long number has 20 digits, while the largest
  // qint64, 9223372036854775807, has 19.
  for (const auto& c : cases) {
    const DialogRun run = runDialog(&window, 5000, [&](BudgetAmountDialog& dialog) {
      // Removes the selected 5,000 in one stroke, so each case starts from an empty field.
      QTest::keyClick(dialog.field(), Qt::Key_Backspace);
      if (*c.pasted) {
        // The clipboard belongs to the whole application, so it is filled right before each paste.
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(dialog.field(), Qt::Key_V, Qt::ControlModifier);
      }
      dialog.findChild<QPushButton*>("saveButton")->click();
    });
    EXPECT_EQ(run.answer, c.answer) << c.pasted;
  }

  const DialogRun cancelled = runDialog(&window, 5000, [](BudgetAmountDialog& dialog) {
    QTest::keyClicks(dialog.field(), "9");
    dialog.findChild<QPushButton*>("cancelButton")->click();
  });
  // Checked as well as the answer, because an empty answer alone would also fit a dialog that
  // never closed.
  EXPECT_TRUE(cancelled.finished);
  EXPECT_EQ(cancelled.answer, std::nullopt);
}

// Available is the budget less the fixed expenses: 200000 - 300000 gives -100,000원, the only case
// here that turns red.
TEST(BudgetSummaryCardTest, AvailableBudgetBelowZeroShowsAMinusInRed) {
  const struct {
    qint64 budget, fixed;
    QString fixedText, available;
    bool red;
  } cases[] = {{1000000, 0, "0원", "1,000,000원", false},  // nothing to subtract has no sign
               {1000000, 300000, "-300,000원", "700,000원", false},
               {200000, 300000, "-300,000원", "-100,000원", true}};
  for (const auto& c : cases) {
    BudgetSummaryCard card(c.budget, c.fixed, kWonFormat);
    EXPECT_EQ(card.fixedValue()->text(), c.fixedText);
    EXPECT_EQ(card.availableValue()->text(), c.available);
    // Compares two booleans, so a red value in a case that shouldn't be red fails too.
    EXPECT_EQ(card.availableValue()->palette().color(QPalette::WindowText) == QColor(244, 67, 54), c.red)
        << c.available.toStdString();
  }
}

// The colour follows the exact rate while the label is rounded: 79999 of 100000 reads "80% used"
// but keeps the primary colour, and 80000 is the first to turn orange. At exactly 100000 the card
// is red with 0원 remaining; only beyond that does it say "over", with the minus sign dropped.
TEST(CategoryBudgetCardTest, UsageColourAndRemainderFollowTheThresholds) {
  // Taken from the active theme, so a change of palette doesn't break the first case.
  const QColor primary = AppTheme::active().colorScheme().primary;
  const struct {
    qint64 used;
    QColor accent;
    QString usage, remainder;
  } cases[] = {{79999, primary, "80% used", "20,001원 remaining"},
               {80000, QColor(0xFF, 0x98, 0x00), "80% used", "20,000원 remaining"},
               {100000, QColor(0xF4, 0x43, 0x36), "100% used", "0원 remaining"},
               {105000, QColor(0xF4, 0x43, 0x36), "105% used", "5,000원 over"}};
  for (const auto& c : cases) {
    const CategoryBudgetEntity entry{"food", "Food", "restaurant", 100000, c.used, c.used / 100000.0, 100000 - c.used};
    CategoryBudgetCard card(entry, kWonFormat);
    EXPECT_EQ(card.accent(), c.accent) << c.used;
    EXPECT_EQ(card.usageLabel()->text(), c.usage);
    EXPECT_EQ(card.remainderLabel()->text(), c.remainder);
  }
}

TEST(CategoryBudgetSectionTest, ShowsOnlyCategoriesWithABudgetAndTheButtonAlways) {
  int taps = 0;
  // One category with a budget, one with a budget of 0 and one with none at all. Only the first
  // gets a card; spending alone, like the 500 of the last one, is not enough.
  const std::vector<CategoryBudgetEntity> entries{{"food", "Food", "restaurant", 100000, 0, 0, 100000},
                                                  {"cafe", "Cafe", "local_cafe", 0, 0, 0, 0},
                                                  {"other", "Other", "more_horiz", std::nullopt, 500, 0, 0}};
  CategoryBudgetSection section(entries, false, {}, kWonFormat, [&] { ++taps; });
  EXPECT_EQ(section.findChildren<CategoryBudgetCard*>().size(), 1);
  // Card and button share one callback, so a click on each makes two taps.
  section.findChild<CategoryBudgetCard*>()->click();
  section.setButton()->click();
  EXPECT_EQ(taps, 2);

  CategoryBudgetSection none({entries[1], entries[2]}, false, {}, kWonFormat, [] {});
  EXPECT_NE(none.findChild<QWidget*>("emptyCategoryBudgets"), nullptr);
  // While loading, the cards are held back although entries were passed in, and the button stays.
  CategoryBudgetSection loading(entries, true, {}, kWonFormat, [] {});
  EXPECT_TRUE(loading.findChildren<CategoryBudgetCard*>().isEmpty());
  EXPECT_NE(loading.findChild<ProgressSpinner*>(), nullptr);
  EXPECT_NE(loading.setButton(), nullptr);
}

TEST(InstallmentSectionTest, ListsByDateWithKoreanBadgesAndWholeAmounts) {
  // Noon in local time keeps the day of the month well away from midnight when the date goes
  // through milliseconds.
  const auto row = [](qint64 id, int day, double amount, std::optional<int> current, std::optional<int> months) {
    Expense e;
    e.id = id;
    e.store = "Store " + QString::number(id);
    e.amount = amount;
    e.date = QDateTime(QDate(2026, 3, day), QTime(12, 0)).toMSecsSinceEpoch();
    e.installmentCurrent = current;
    e.installmentMonths = months;
    return e;
  };
  std::vector<qint64> opened;
  // The rows are passed in as days 25, 3 and 14 but must be listed as 3, 14 and 25. The row
  // without instalment numbers counts as 1/1. The total is handed in ready-made, and 33333 + 1000
  // + 500 is 34833.
  InstallmentSection section(
      {row(1, 25, 33333.7, 2, 3), row(2, 3, 1000, std::nullopt, std::nullopt), row(3, 14, 500, 1, 12)}, 34833, false,
      kWonFormat, [](const QString&) { return QStringLiteral("restaurant"); },
      [&](const Expense& e) { opened.push_back(*e.id); });
  QStringList badges;
  // The badges are collected in the order of the child objects, so this also checks the order in
  // which the cards were built.
  for (QLabel* badge : section.findChildren<QLabel*>("installmentBadge")) badges << badge->text();
  EXPECT_EQ(badges, QStringList({"1/1회차 · 3일", "1/12회차 · 14일", "2/3회차 · 25일"}));
  // The last card holds 33333.7: the fraction is cut off, since rounding would show 33,334원.
  EXPECT_EQ(section.findChildren<QLabel*>("installmentAmount").last()->text(), "33,333원");
  // The first card is the one of day 3, whose expense has id 2, so the callback must get the
  // sorted row and not the first one passed in.
  section.findChildren<QAbstractButton*>("installmentCard").first()->click();
  EXPECT_EQ(opened, std::vector<qint64>{2});

  InstallmentSection empty(
      {}, 0, false, kWonFormat, [](const QString&) { return QString(); }, [](const Expense&) {});
  EXPECT_TRUE(empty.isEmptySection());
  // A row is passed in here too: the loading flag alone has to keep the cards away.
  InstallmentSection loading(
      {row(1, 2, 1, 1, 1)}, 1, true, kWonFormat, [](const QString&) { return QString(); }, [](const Expense&) {});
  EXPECT_NE(loading.findChild<ProgressSpinner*>(), nullptr);
  EXPECT_TRUE(loading.findChildren<QAbstractButton*>("installmentCard").isEmpty());
}

// As with the amount dialog, finished separates a dismissed sheet from one that is still open.
struct PickRun {
  std::optional<QString> answer;
  bool finished = false;
};

// Opens the sheet through its awaitable call, lets act work on it, then waits for the coroutine to
// end. The act has to close the sheet, because the wait depends on that.
PickRun runPicker(QWidget* window, const QString& current, const std::function<void(CategoryIconPickerSheet&)>& act) {
  auto run = std::make_shared<PickRun>();
  runGuarded([](QWidget* owner, QString shown, std::shared_ptr<PickRun> into) -> QCoro::Task<> {
    into->answer = co_await CategoryIconPickerSheet::pick(owner, shown);
    into->finished = true;
  }(window, current, run));
  const auto sheets = window->findChildren<CategoryIconPickerSheet*>();
  CategoryIconPickerSheet* sheet = sheets.isEmpty() ? nullptr : sheets.last();
  EXPECT_NE(sheet, nullptr);
  if (sheet) act(*sheet);
  test::runUntil([&] { return run->finished; });
  return *run;
}

// The sheet can be left by choosing an icon, with Escape or by a click beside it; only the first
// gives an answer.
TEST(CategoryIconPickerSheetTest, MarksTheCurrentIconAndAnswersTheClickedOneOrNothing) {
  QWidget window;
  window.resize(900, 700);
  window.show();
  const PickRun picked = runPicker(&window, "home", [](CategoryIconPickerSheet& sheet) {
    EXPECT_EQ(sheet.geometry(), sheet.parentWidget()->rect());
    // QRect::bottom() is top + height - 1, so the last row of pixels is height() - 1.
    EXPECT_EQ(sheet.sheet()->geometry().bottom(), sheet.height() - 1);  // anchored at the bottom
    // Asks the window for its focus widget, which works even when the window isn't the active one.
    EXPECT_EQ(sheet.window()->focusWidget(), sheet.cellOf("home"));
    EXPECT_EQ(sheet.cellOf("home")->text(), "주거");
    // Tab from this cell has to wrap round to the restaurant cell instead of moving on to the
    // window behind.
    sheet.cellOf("more_horiz")->setFocus();
    QTest::keyClick(sheet.cellOf("more_horiz"), Qt::Key_Tab);  // Tab stays inside the sheet
    EXPECT_EQ(sheet.window()->focusWidget(), sheet.cellOf("restaurant"));
    sheet.cellOf("pets")->click();
  });
  EXPECT_EQ(picked.answer, "pets");

  const PickRun escaped = runPicker(&window, "📁", [](CategoryIconPickerSheet& sheet) {
    QTest::keyClick(sheet.cellOf("restaurant"), Qt::Key_Escape);
  });
  EXPECT_TRUE(escaped.finished);
  EXPECT_EQ(escaped.answer, std::nullopt);

  const PickRun backdrop = runPicker(&window, "home", [](CategoryIconPickerSheet& sheet) {
    // The click goes to the outer widget, which covers the whole parent, at a point outside the
    // inner sheet.
    QTest::mouseClick(&sheet, Qt::LeftButton, {}, QPoint(10, 10));  // above the sheet
  });
  EXPECT_EQ(backdrop.answer, std::nullopt);
  // Gives the event loop a turn to carry out pending deletions; after that, none of the three
  // sheets may be left in the window.
  test::nextTurn();
  EXPECT_EQ(window.findChild<CategoryIconPickerSheet*>(), nullptr);
}

// The three callbacks report the name, the icon and the submit, so the test sees what the owner of
// the input would be told.
TEST(NewCategoryInputTest, APickedIconNamesTheCategoryUntilANameIsTyped) {
  QStringList names, icons;
  int submits = 0;
  NewCategoryInput input(
      "📁", "", {[&](const QString& n) { names << n; }, [&](const QString& i) { icons << i; }, [&] { ++submits; }});
  input.show();
  EXPECT_FALSE(input.addButton()->isEnabled());
  input.applyChosenIcon("local_cafe");
  // The label of the icon becomes the name, and the owner hears of it through the same callback as
  // for typed names.
  EXPECT_EQ(input.nameField()->text(), "카페");
  EXPECT_EQ(names, QStringList{"카페"});
  // With everything selected, typing replaces the suggested name. From then on a new icon is still
  // reported but leaves the typed name alone.
  input.nameField()->selectAll();
  QTest::keyClicks(input.nameField(), "Tea");
  input.applyChosenIcon("pets");
  EXPECT_EQ(input.nameField()->text(), "Tea");
  EXPECT_EQ(icons, QStringList({"local_cafe", "pets"}));

  // A name made only of spaces counts as blank, so Return submits nothing.
  input.nameField()->setText("   ");
  QTest::keyClick(input.nameField(), Qt::Key_Return);
  EXPECT_EQ(submits, 0);
  input.nameField()->setText("Tea");
  QTest::keyClick(input.nameField(), Qt::Key_Return);
  EXPECT_EQ(submits, 1);
  // A successful submit empties the field for the next category.
  EXPECT_EQ(input.nameField()->text(), "");
}

}  // namespace
}  // namespace brumelo
