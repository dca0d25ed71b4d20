#include "core/dialog_wait.h"

#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

#include "support/event_loop.h"

namespace brumelo {
namespace {

// The answer arrives even when the event loop runs deletions before queued calls, as the running
// program does; the dialog is still there to be read when the wait ends and is gone afterwards.
TEST(DialogWaitTest, AnswersAfterTheDialogClosesAndDeletesItAfterwards) {
  for (const int answer : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);  // a dialog that would take the answer with it
    QPointer<QDialog> watch(dialog);
    std::optional<int> result;
    bool readable = false;
    auto task = [&]() -> QCoro::Task<> {
      result = co_await openAndWait(dialog);
      readable = !watch.isNull();
    };
    auto running = task();
    test::nextTurn();
    dialog->done(answer);
    ASSERT_TRUE(test::runUntil([&] { return result.has_value(); })) << answer;
    EXPECT_EQ(*result, answer);
    EXPECT_TRUE(readable);
    EXPECT_TRUE(test::runUntil([&] { return watch.isNull(); }));
  }
}

}  // namespace
}  // namespace brumelo
