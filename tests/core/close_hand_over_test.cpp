// The holder's close and a later start: a close decided in the window (also one put off for long
// work, also one sent while the holder's main thread is busy) is answered as a close, so the later
// start waits for the folder and opens its own window instead of handing over to a program that is
// going.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <optional>

#include "brumelo_program.h"
#include "core/single_instance.h"
#include "features/main/presentation/close_decided_watch.h"
#include "features/main/presentation/close_waits_for_long_work.h"
#include "services/long_operation_guard.h"
#include "support/event_loop.h"

namespace brumelo {
namespace {

using test::BrumeloProgram;

// Runs this thread's event loop (the holder's) until the start has written `fragment` or ended.
bool serveUntilLog(BrumeloProgram& start, const QByteArray& fragment) {
  test::waitUntil(
      [&] {
        start.readLog();
        return start.log().contains(fragment) || start.process().state() == QProcess::NotRunning;
      },
      std::chrono::milliseconds(BrumeloProgram::kPatienceMs));
  start.readLog();
  return start.log().contains(fragment);
}

// The holder's side as the program wires it: the folder's guard, the window, the watch that tells
// the guard of the close, and (made later, when the screens come up) the filter that puts a close
// off for long work.
struct Holder {
  explicit Holder(const QTemporaryDir& home) : instance(std::in_place, home.filePath("data/brumelo")) {
    EXPECT_EQ(instance->claim(), SingleInstance::Claim::owner);
    new CloseDecidedWatch(window.get(), [this] { instance->stopAnswering(); });
    QObject::connect(&*instance, &SingleInstance::activationRequested, window.get(), &QWidget::raise);
    new CloseWaitsForLongWork(window.get(), guard);
    window->show();
  }
  // The program lets its folder go as it ends.
  void end() {
    window.reset();
    instance.reset();
  }

  std::optional<SingleInstance> instance;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  std::shared_ptr<LongOperationGuard> guard = std::make_shared<LongOperationGuard>();
};

// The later start waits for the folder while the holder closes, and opens its window once the
// holder has gone.
void expectStartOpensItsOwnWindow(BrumeloProgram& start, Holder& holder) {
  EXPECT_EQ(start.process().state(), QProcess::Running) << start.log().constData();
  holder.end();
  ASSERT_TRUE(start.waitForLog("[Desktop] Login gate shown")) << start.log().constData();
  EXPECT_FALSE(start.log().contains("[Instance] Already running")) << start.log().constData();
  start.process().terminate();
  ASSERT_TRUE(start.process().waitForFinished(BrumeloProgram::kPatienceMs));
  EXPECT_EQ(start.process().exitCode(), 0);
}

TEST(CloseHandOverTest, AWindowClosedDuringAnImportLetsASecondStartOpenItsOwnWindow) {
  QTemporaryDir home;
  Holder holder(home);
  // The import's hold, as long as it writes its rows.
  std::optional<LongOperationGuard::Hold> import(std::in_place, holder.guard);
  EXPECT_FALSE(holder.window->close());
  EXPECT_TRUE(holder.window->isVisible());

  BrumeloProgram start(QStringLiteral(BRUMELO_PROGRAM_PATH), home);
  ASSERT_TRUE(serveUntilLog(start, "is closing; waiting for it to let the folder go")) << start.log().constData();
  // The import ends, and the close put off with it.
  import.reset();
  ASSERT_TRUE(test::waitUntil([&] { return !holder.window->isVisible(); }));
  expectStartOpensItsOwnWindow(start, holder);
}

// The holder's main thread busy (a slow start) while the window is closed: the knock is answered at
// once with a promise, and the start leaves only once the window came to the front with its close
// not decided. The close reaches the loop before the knock, or right after it.
TEST(CloseHandOverTest, ASlowStartClosedByTheWindowLetsASecondStartOpenItsOwnWindow) {
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "close before the knock" : "close after the knock");
    QTemporaryDir home;
    Holder holder(home);
    const auto sendClose = [&] {
      QMetaObject::invokeMethod(
          holder.window.get(), [w = holder.window.get()] { w->close(); }, Qt::QueuedConnection);
    };
    if (closeFirst) sendClose();

    // This thread runs no event loop until the start has been promised a window.
    BrumeloProgram start(QStringLiteral(BRUMELO_PROGRAM_PATH), home);
    ASSERT_TRUE(start.waitForLog("will bring its window to the front; waiting until it has"))
        << start.log().constData();
    if (!closeFirst) sendClose();
    ASSERT_TRUE(serveUntilLog(start, "is closing; waiting for it to let the folder go")) << start.log().constData();
    EXPECT_FALSE(holder.window->isVisible());
    expectStartOpensItsOwnWindow(start, holder);
  }
}

}  // namespace
}  // namespace brumelo
