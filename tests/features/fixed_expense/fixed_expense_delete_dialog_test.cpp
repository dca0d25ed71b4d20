// The question before a fixed expense goes: an in-window dialog that answers by its buttons, keeps
// Enter on Cancel as it opens and answers nothing on Esc.
#include "features/fixed_expense/presentation/fixed_expense_delete_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "support/event_loop.h"

namespace brumelo {
namespace {

void press(QWidget* target, Qt::Key key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

struct AnswerCase {
  const char* how;
  std::function<void(FixedExpenseDeleteDialog*)> answer;
  std::optional<bool> expected;
};

TEST(FixedExpenseDeleteDialogTest, AnswersByTheButtonChosenAndEnterAsItOpensCancels) {
  QWidget window;
  window.resize(800, 600);
  window.show();
  const std::vector<AnswerCase> cases = {
      {"Enter as it opens", [](FixedExpenseDeleteDialog* d) { press(d->focusWidget(), Qt::Key_Return); }, false},
      {"Esc", [](FixedExpenseDeleteDialog* d) { press(d, Qt::Key_Escape); }, std::nullopt},
      {"Cancel clicked", [](FixedExpenseDeleteDialog* d) { d->cancelButton()->click(); }, false},
      {"Delete clicked", [](FixedExpenseDeleteDialog* d) { d->deleteButton()->click(); }, true},
      {"Enter on Delete",
       [](FixedExpenseDeleteDialog* d) {
         d->deleteButton()->setFocus();
         press(d->deleteButton(), Qt::Key_Return);
       },
       true},
  };
  for (const AnswerCase& c : cases) {
    std::optional<std::optional<bool>> answer;
    auto ask = [&]() -> QCoro::Task<> {
      answer = co_await FixedExpenseDeleteDialog::show(&window, QStringLiteral("월세"));
    };
    auto running = ask();
    test::nextTurn();
    auto* dialog = window.findChild<FixedExpenseDeleteDialog*>();
    ASSERT_NE(dialog, nullptr) << c.how;
    ASSERT_TRUE(dialog->isVisible()) << c.how;
    EXPECT_EQ(dialog->parentWidget(), &window) << c.how;  // laid over the window, not a window of its own
    EXPECT_EQ(dialog->focusWidget(), dialog->cancelButton()) << c.how;
    EXPECT_TRUE(dialog->cancelButton()->isDefault()) << c.how;
    c.answer(dialog);
    ASSERT_TRUE(test::runUntil([&] { return answer.has_value(); })) << c.how;
    EXPECT_EQ(*answer, c.expected) << c.how;
    EXPECT_TRUE(test::runUntil([&] { return window.findChild<FixedExpenseDeleteDialog*>() == nullptr; })) << c.how;
  }
}

}  // namespace
}  // namespace brumelo
