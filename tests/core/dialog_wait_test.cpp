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

// A dialog destroyed while it is awaited (its window closed under it) ends the wait with no answer,
// from the event loop rather than from inside the destruction.
TEST(DialogWaitTest, ADialogDestroyedWhileAwaitedAnswersNothing) {
  for (const bool closedFirst : {false, true}) {
    auto* dialog = new QDialog;
    bool ended = false;
    std::optional<int> result = 0;
    auto task = [&]() -> QCoro::Task<> {
      result = co_await openAndWait(dialog);
      ended = true;
    };
    auto running = task();
    test::nextTurn();
    // Closed and then destroyed before the wait had its turn, or destroyed while still open.
    if (closedFirst) dialog->done(QDialog::Accepted);
    delete dialog;
    EXPECT_FALSE(ended) << closedFirst;
    ASSERT_TRUE(test::runUntil([&] { return ended; })) << closedFirst;
    EXPECT_EQ(result, std::nullopt) << closedFirst;
  }
}

}  // namespace
}  // namespace brumelo
