// The entry dialogs as a user meets them: their figures and texts, which answers run which action
// and in which order, and how a click beside them or Esc is taken.
#include "features/expense_entry/presentation/expense_entry_dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QCoroSignal>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/currency/currency_formatter.h"
#include "widgets/entry_dialog.h"
#include "features/expense_entry/presentation/entry_screen_dialogs.h"
#include "support/event_loop.h"

namespace brumelo {
namespace {

// Won amounts have no decimals, so a third of 100,000 reads "33,333원". The suffix stays the same
// in each interface language.
const CurrencyFormatter kWon(CurrencyConfig::fromCode("KRW"));

// Opens each dialog on a context widget that carries the language, then acts on the dialog that
// comes back. The show functions return at once instead of waiting for an answer, so a test can
// read the labels, press a button or send an event, and then look at visibility and at what the
// callbacks recorded.
class EntryDialogsTest : public ::testing::Test {
 protected:
  EntryDialogsTest() {
    window.resize(900, 700);
    window.show();
  }
  // A context whose language scope is `language`.
  QWidget* in(const char* language) {
    // Owned by the window, so a test can ask for several contexts and delete none.
    auto* context = new QWidget(&window);
    context->setLocale(QLocale(QString::fromLatin1(language)));
    return context;
  }
  static QStringList texts(QWidget* dialog) {
    QStringList out;
    // The search goes through all levels of the dialog. A test's contains() then compares whole
    // label texts, so "3회" is not found inside a longer label.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) out << label->text();
    }
    return out;
  }
  static QPushButton* button(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    // A fatal assertion cannot be used in a function that returns a value, so the missing text is
    // reported here before null is returned.
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
  }
  static void clickBeside(EntryDialog* dialog) {
    // The point is in the dialog's own coordinates, near its top left corner. A press without a
    // release is enough for the dialogs that close this way.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dialog, &press);
  }
  static void pressEscape(EntryDialog* dialog) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the dialog, so the result does not depend on which widget has the focus.
    QApplication::sendEvent(dialog, &key);
  }

  QWidget window;
};

TEST_F(EntryDialogsTest, EarlyPayoffShowsThePreviewFigures) {
  // The figures fit together: payment 2 of 5 leaves 3, 3 times 20,000 is 60,000, and with another
  // 20,000 that makes 80,000.
  const EarlyPayoffInfo info{20000, 60000, 3, 80000};
  EntryDialog* ko = ExpenseEntryDialogs::showEarlyPayoffDialog(in("ko"), kWon, 2, {}, info, "가게", 5);
  EXPECT_TRUE(texts(ko).contains("2/5회차"));
  EXPECT_TRUE(texts(ko).contains("3회"));
  for (const char* figure : {"20,000원", "60,000원", "80,000원"}) EXPECT_TRUE(texts(ko).contains(figure)) << figure;
  EntryDialog* en = ExpenseEntryDialogs::showEarlyPayoffDialog(in("en"), kWon, 2, {}, info, "Shop", 5);
  EXPECT_TRUE(texts(en).contains("Payment 2/5"));
  EXPECT_TRUE(texts(en).contains("3 payments"));
}

TEST_F(EntryDialogsTest, SeriesDeleteShowsWhatIsLeftToDelete) {
  bool confirmed = false;
  EntryDialog* dialog = ExpenseEntryDialogs::showInstallmentDeleteDialog(
      in("en"), kWon, {3, 100000, 33333}, [&] { confirmed = true; }, "Store", 3);
  // The total is shown as handed over, not worked out from the share: 3 times 33,333 would be
  // 99,999.
  EXPECT_TRUE(texts(dialog).contains("33,333원"));
  EXPECT_TRUE(texts(dialog).contains("100,000원"));
  EXPECT_TRUE(texts(dialog).contains("3 payments"));
  EXPECT_TRUE(texts(dialog).contains("All 3 installments\nwill be deleted together."));
  // Paid off early: one row of 30,000 is left, with no monthly payment to speak of.
  EntryDialog* paidOff =
      ExpenseEntryDialogs::showInstallmentDeleteDialog(in("ko"), kWon, {1, 30000, std::nullopt}, {}, "가게", 3);
  EXPECT_TRUE(texts(paidOff).contains("30,000원"));
  EXPECT_TRUE(texts(paidOff).contains("1회"));
  // The series length of 3 is still passed in, so multiplying it by the remaining 30,000 would
  // wrongly show 90,000.
  EXPECT_FALSE(texts(paidOff).contains("90,000원"));
  EXPECT_FALSE(texts(paidOff).contains("월 할부금"));
  // Goes back to the first dialog, which is still open behind the second one.
  button(dialog, "Delete all")->click();
  EXPECT_TRUE(confirmed);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(EntryDialogsTest, ChangeNoticeListsTheChangedFieldsInOrder) {
  // The flags are positional: the first stands for the store, the third for the date and the
  // fourth for the category. Reordering the struct's fields would change what these tests ask for
  // without a compile error.
  FixedExpenseChangeInfo::FieldsChanged change{"넷플릭스", true, false, false, true};
  QWidget* en = in("en");
  QWidget* ko = in("ko");
  // The same change is listed in two languages at once, which shows that the language comes from
  // the widget passed in and not from a global setting.
  EXPECT_EQ(ExpenseEntryDialogs::changedFieldList(change, en), "Store, Category");
  EXPECT_EQ(ExpenseEntryDialogs::changedFieldList(change, ko), "사용처, 카테고리");
  EXPECT_EQ(ExpenseEntryDialogs::changedFieldList({"x", false, false, true, false}, ko), "날짜");
  EntryDialog* dialog = ExpenseEntryDialogs::showFixedExpenseChangeDialog(ko, change, kWon, {});
  EXPECT_TRUE(texts(dialog).contains("'넷플릭스'의 사용처, 카테고리이(가) 수정되었습니다."));
}

TEST_F(EntryDialogsTest, ActionRunsAfterTheDialogClosed) {
  // Starts as true, so the test also fails if the action never runs.
  bool wasVisibleDuringAction = true;
  // Declared before the call because the action captures it by reference; it holds the dialog by
  // the time the button is clicked.
  EntryDialog* dialog = nullptr;
  dialog = ExpenseEntryDialogs::showInstallmentEditBlockedDialog(in("en"),
                                                                 [&] { wasVisibleDuringAction = dialog->isVisible(); });
  button(dialog, "Delete")->click();
  EXPECT_FALSE(wasVisibleDuringAction);
}

TEST_F(EntryDialogsTest, ClickBesideAndEscapeFollowEachDialogsRule) {
  // Each answer has its own counter, so running the wrong callback shows up as clearly as running
  // none.
  int cancel = 0, confirm = 0, dismiss = 0, all = 0, current = 0;
  // The unlink warning closes without running either answer.
  EntryDialog* unlink = ExpenseEntryDialogs::showUnlinkFixedExpenseWarningDialog(
      in("en"), [&] { ++cancel; }, [&] { ++confirm; });
  // Closing must not count as a cancel either, which is why both counters are added up below.
  clickBeside(unlink);
  EXPECT_FALSE(unlink->isVisible());
  EXPECT_EQ(cancel + confirm, 0);

  // The scope question stays until it is answered.
  EntryDialog* scope = ExpenseEntryDialogs::showInstallmentScopeDialog(
      in("en"), [&] { ++all; }, [&] { ++current; });
  clickBeside(scope);
  pressEscape(scope);
  EXPECT_TRUE(scope->isVisible());
  button(scope, "This time only")->click();
  EXPECT_EQ(current, 1);
  EXPECT_EQ(all, 0);

  // The change notice ignores a click beside it; going back runs its dismiss step like OK.
  EntryDialog* notice = ExpenseEntryDialogs::showFixedExpenseChangeDialog(
      in("en"), FixedExpenseChangeInfo::FieldsChanged{"n", false, true, false, false}, kWon, [&] { ++dismiss; });
  clickBeside(notice);
  EXPECT_TRUE(notice->isVisible());
  pressEscape(notice);
  EXPECT_FALSE(notice->isVisible());
  EXPECT_EQ(dismiss, 1);

  // The duplicate warning dismissed by Esc answers nothing.
  bool answered = false;
  EntryDialog* duplicate = EntryScreenDialogs::showDuplicateWarningDialog(
      in("en"), std::nullopt, [&] { answered = true; }, [&] { answered = true; });
  EXPECT_TRUE(texts(duplicate).contains("Similar to existing expense"));
  pressEscape(duplicate);
  EXPECT_FALSE(duplicate->isVisible());
  EXPECT_FALSE(answered);
}

TEST_F(EntryDialogsTest, InstallmentPickerPreviewsTheMonthlyShareAndAnswersTheChoice) {
  // Stays empty until the picker answers, which keeps "no answer" apart from 0, the value for a
  // lump sum.
  std::optional<int> chosen;
  EntryDialog* picker =
      EntryScreenDialogs::showInstallmentPicker(in("en"), kWon, 100000, 0, [&](int months) { chosen = months; });
  auto* amount = picker->findChild<QLabel*>("previewAmount");
  auto* caption = picker->findChild<QLabel*>("previewCaption");
  // The picker was opened with 0 months, so the preview starts with the whole amount.
  EXPECT_EQ(amount->text(), "100,000원");
  EXPECT_EQ(caption->text(), "Lump sum");
  picker->findChild<QPushButton*>("monthChip3")->click();
  // 100,000 over 3 months is 33,333.33, shown without the fraction. Choosing a chip updates the
  // preview in place.
  EXPECT_EQ(amount->text(), "33,333원");
  EXPECT_EQ(caption->text(), "Payment 1/3");
  button(picker, "OK")->click();
  EXPECT_EQ(chosen, 3);

  // With an amount of 0 there is nothing to divide, so the preview is not created at all.
  EntryDialog* empty = EntryScreenDialogs::showInstallmentPicker(in("en"), kWon, 0, 0, [](int) {});
  EXPECT_EQ(empty->findChild<QWidget*>("installmentPreview"), nullptr);
}

}  // namespace
}  // namespace brumelo
