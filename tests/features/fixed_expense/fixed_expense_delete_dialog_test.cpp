// The question before a fixed expense goes: an in-window dialog that answers by its buttons, keeps
// Enter on Cancel as it opens and answers nothing on Esc.
#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "support/event_loop.h"
#include "support/scoped_app_language.h"

namespace brumelo {
namespace {

// Sends the key straight to the target without going through window focus, and returns only once
// it has been handled. A key the target ignores travels up to its parent widgets.
void press(QWidget* target, Qt::Key key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

QPushButton* cancelOf(ConfirmDialog* dialog) { return dialog->findChild<QPushButton*>("confirmDialogCancel"); }
QPushButton* deleteOf(ConfirmDialog* dialog) { return dialog->findChild<QPushButton*>("confirmDialogConfirm"); }

struct AnswerCase {
  const char* how;
  std::function<void(ConfirmDialog*)> answer;
  // Empty means the dialog closed without an answer, which differs from false for Cancel.
  std::optional<bool> expected;
};

TEST(FixedExpenseDeleteDialogTest, AnswersByTheButtonChosenAndEnterAsItOpensCancels) {
  test::ScopedAppLanguage language;
  // The label expected on the delete button below is the Korean one.
  AppLocalizations::setActive(QLocale(QStringLiteral("ko")));
  QWidget window;
  window.resize(800, 600);
  window.show();
  const std::vector<AnswerCase> cases = {
      {"Enter as it opens", [](ConfirmDialog* d) { press(d->focusWidget(), Qt::Key_Return); }, false},
      {"Esc", [](ConfirmDialog* d) { press(d, Qt::Key_Escape); }, std::nullopt},
      {"Cancel clicked", [](ConfirmDialog* d) { cancelOf(d)->click(); }, false},
      {"Delete clicked", [](ConfirmDialog* d) { deleteOf(d)->click(); }, true},
      {"Enter on Delete",
       [](ConfirmDialog* d) {
         deleteOf(d)->setFocus();
         press(deleteOf(d), Qt::Key_Return);
       },
       true},
  };
  for (const AnswerCase& c : cases) {
    // The outer optional tells whether the question has finished, the inner one what it answered.
    // Esc leaves the outer set and the inner empty, so the wait below ends for it too.
    std::optional<std::optional<bool>> answer;
    // The coroutine writes through this lambda's captures when it resumes, so both the lambda and
    // the answer must outlive the wait below.
    auto ask = [&]() -> QCoro::Task<> {
      answer = co_await FixedExpenseDeleteDialog::show(&window, QStringLiteral("월세"));
    };
    auto running = ask();
    test::nextTurn();
    auto* dialog = window.findChild<ConfirmDialog*>();
    ASSERT_NE(dialog, nullptr) << c.how;
    ASSERT_TRUE(dialog->isVisible()) << c.how;
    EXPECT_EQ(dialog->parentWidget(), &window) << c.how;  // laid over the window, not a window of its own
    EXPECT_EQ(dialog->focusWidget(), cancelOf(dialog)) << c.how;
    EXPECT_TRUE(cancelOf(dialog)->isDefault()) << c.how;
    EXPECT_EQ(deleteOf(dialog)->text(), "삭제") << c.how;
    EXPECT_EQ(deleteOf(dialog)->property("styleRole").toString(), "dangerText") << c.how;  // red text
    c.answer(dialog);
    ASSERT_TRUE(test::runUntil([&] { return answer.has_value(); })) << c.how;
    EXPECT_EQ(*answer, c.expected) << c.how;
    // The old dialog must be gone before the next case, or its findChild could pick up this one.
    EXPECT_TRUE(test::runUntil([&] { return window.findChild<ConfirmDialog*>() == nullptr; })) << c.how;
  }
}

}  // namespace
}  // namespace brumelo
