// A pull whose tables failed, rendered offscreen in each language and theme: the failure is told
// as a whole sentence in the window's language, and the sync button is ready to try again.
#include <gtest/gtest.h>

#include "features/main/presentation/sync_button.h"
#include "features/sync/presentation/sync_view_model.h"
#include "scaffold_fixture.h"
#include "support/event_loop.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "widgets/message_bar.h"

namespace brumelo {
namespace {

class SyncFailureLookTest : public test::ThemedLookTest<> {};

TEST_P(SyncFailureLookTest, TheFailureIsASentenceAndTheButtonIsReady) {
  const test::LookCase& c = GetParam();
  test::ScaffoldOptions options = test::ScaffoldOptions::forLook(c.language, QSize(1200, 800));
  int pulls = 0;
  options.overrides.push_back(syncViewModelProvider.overrideWith([&pulls](Ref&) {
    return std::make_shared<SyncViewModel>(
        [&pulls]() -> QCoro::Task<Result<SyncResult>> {
          ++pulls;
          co_return Result<SyncResult>::success(SyncResult{0, 0, {}, {"pull expenses: HTTP 500"}});
        },
        nullptr, std::chrono::milliseconds(0));
  }));
  test::ScaffoldHarness app(options);
  SyncButton* button = app.scaffold()->syncButton();
  button->click();
  ASSERT_TRUE(test::waitUntil([&] {
    return std::holds_alternative<sync_state::Error>(app.container->read(syncViewModelProvider));
  }));
  test::nextTurn();

  const sync_state::Error error = std::get<sync_state::Error>(app.container->read(syncViewModelProvider));
  MessageBar* bar = MessageBar::current(button);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->kind(), MessageBar::Kind::failure);
  EXPECT_EQ(bar->text(), failureSentence(error, button));
  EXPECT_EQ(button->accessibleDescription(), bar->text());
  EXPECT_FALSE(bar->text().contains("pull expenses"));  // the details are in the log
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(test::emptyOrCut(app.window.get()).join(" | ").toStdString(), "");
  test::saveScreenshot(app.window.get(), QStringLiteral("sync_failure_%1").arg(test::lookCaseName(c)));

  button->click();  // ready to try again
  ASSERT_TRUE(test::waitUntil([&] { return pulls == 2; }));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, SyncFailureLookTest, test::allLookCases(), test::LookCaseNamer{});

}  // namespace
}  // namespace brumelo
