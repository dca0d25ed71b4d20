// A pull whose tables failed, whose rows could not be stored or whose ledger is read-only,
// rendered offscreen in each language and theme: the failure is told as a whole sentence in the
// window's language, and the sync button is ready to try again. While the month's fixed payments
// wait for a sync, the dashboard and the sync say so, at the window's usual and smallest size.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/dashboard/presentation/fixed_expense_wait_provider.h"
#include "features/fixed_expense/domain/fixed_expense_registration_hold.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/presentation/desktop_scaffold.h"
#include "features/main/presentation/sync_button.h"
#include "l10n/failure_text.h"
#include "l10n/texts.h"
#include "features/sync/presentation/sync_view_model.h"
#include "scaffold_fixture.h"
#include "support/active_session.h"
#include "support/event_loop.h"
#include "support/layout_fit.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "widgets/message_bar.h"
#include "widgets/plain_tool_tip.h"
#include "widgets/tip_note.h"

namespace brumelo {
namespace {

class SyncFailureLookTest : public test::ThemedLookTest<> {};

TEST_P(SyncFailureLookTest, TheFailureIsASentenceAndTheButtonIsReady) {
  const test::LookCase& c = GetParam();
  test::ScaffoldOptions options = test::ScaffoldOptions::forLook(c.language, QSize(1200, 800));
  int pulls = 0;
  Result<SyncResult> answer = Result<SyncResult>::success(SyncResult{});
  options.overrides.push_back(syncViewModelProvider.overrideWith([&pulls, &answer](Ref&) {
    return std::make_shared<SyncViewModel>(
        [&pulls, &answer]() -> QCoro::Task<Result<SyncResult>> {
          ++pulls;
          co_return answer;
        },
        nullptr, std::chrono::milliseconds(0));
  }));
  test::ScaffoldHarness app(options);
  SyncButton* button = app.scaffold()->syncButton();
  SyncResult refused{0, 5, {}, {"pull no_spend_days: 2 of 7 rows could not be stored (UNIQUE constraint failed)"}};
  refused.refused = 2;
  // A row refused while a whole table's deletions failed in the same pull: the rest was not saved.
  SyncResult refusedAndTable = refused;
  refusedAndTable.errors.append("pull expenses: HTTP 500");
  refusedAndTable.failedTables = 1;
  // A table failed and changes made here wait for it to come down.
  SyncResult waiting{0, 3, {}, {"pull categories: HTTP 500"}};
  waiting.failedTables = 1;
  waiting.changesWaiting = true;
  const struct {
    const char* name;
    Result<SyncResult> answer;
    QString told;  // what the sentence must say
  } failures[] = {
      {"tables", Result<SyncResult>::success(SyncResult{0, 0, {}, {"pull expenses: HTTP 500"}}), {}},
      {"refused", Result<SyncResult>::success(refused), tr3(button, "2개", "2件", "2 synced items")},
      {"refused_and_table", Result<SyncResult>::success(refusedAndTable), tr3(button, "2개", "2件", "2 synced items")},
      {"changes_waiting", Result<SyncResult>::success(waiting),
       tr3(button, "올라가도록 기다리고", "アップロードされるよう待機", "waiting to go up")},
      {"read_only",
       Result<SyncResult>::failure(
           "Pull failed: The ledger is read-only",
           std::make_exception_ptr(AppException("The ledger is read-only", FailureCause::readOnly))),
       failureCauseText(FailureCause::readOnly, button)},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    answer = failure.answer;
    const int before = pulls;
    button->click();  // ready to try again after the last failure
    ASSERT_TRUE(test::waitUntil([&] {
      const SyncUiState state = app.container->read(syncViewModelProvider);
      const auto* error = std::get_if<sync_state::Error>(&state);
      return pulls == before + 1 && error && error->message.startsWith("Pull failed: ") && button->isEnabled();
    }));
    test::nextTurn();

    const sync_state::Error error = std::get<sync_state::Error>(app.container->read(syncViewModelProvider));
    MessageBar* bar = MessageBar::current(button);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->kind(), MessageBar::Kind::failure);
    EXPECT_EQ(bar->text(), failureSentence(error, button));
    EXPECT_EQ(button->accessibleDescription(), bar->text());
    EXPECT_FALSE(bar->text().contains("pull ") || bar->text().contains("Pull failed"));  // the details are in the log
    EXPECT_TRUE(bar->text().contains(failure.told)) << bar->text().toStdString();
    // The rest is said to be saved only when every table came down.
    EXPECT_EQ(
        bar->text().contains(tr3(button, "나머지는 저장했습니다", "ほかの項目は保存しました", "the rest were saved")),
        QString(failure.name) == "refused");
    // Only a failure that may pass asks to try again in a moment.
    EXPECT_EQ(bar->text() == failureSentence(sync_state::Error{"Pull failed: x"}, button),
              QString(failure.name) == "tables");
    EXPECT_EQ(test::emptyOrCut(app.window.get()).join(" | ").toStdString(), "");
    test::saveScreenshot(app.window.get(),
                         QStringLiteral("sync_failure_%1_%2").arg(failure.name, test::lookCaseName(c)));
  }
}

// A session is active, the month's registration is held after a failed pull and the rent is due:
// a note above the month's figures, and under the extended sync button (the compact one keeps it in
// its tooltip, a dot on its icon), says that a sync adds the month's fixed expenses. It goes when
// the hold is let go.
TEST_P(SyncFailureLookTest, TheMonthWaitingForASyncIsSaidBesideItsFiguresAndTheSync) {
  const test::LookCase& c = GetParam();
  const QDateTime now = calendar::localDateTime(2026, 3, 14, 9, 30);
  test::ScaffoldOptions options = test::ScaffoldOptions::forLook(c.language, QSize(1200, 800));
  options.overrides.push_back(clockProvider.overrideWithValue(Clock([now] { return now; })));
  options.overrides.push_back(test::activeSessionOverride());
  test::ScaffoldHarness app(options);
  ProviderContainer& container = *app.container;
  ASSERT_TRUE(container.read(fixedExpenseServiceProvider)
                  ->addFixedExpense({.name = "월세", .amount = 500000, .paymentDay = 25, .lastRegisteredMonth = 202602})
                  .isSuccess());
  container.read(fixedExpenseRegistrationHoldProvider)->hold();
  DesktopScaffold* scaffold = app.scaffold();
  SyncButton* button = scaffold->syncButton();
  auto* note = scaffold->findChild<TipNote*>("fixedExpenseWaitNote");
  ASSERT_TRUE(note);
  const QString sentence = fixedExpensesWaitSentence(button);
  EXPECT_EQ(sentence, tr3("이번 달 고정지출은 동기화가 끝나면 등록됩니다", "今月の固定支出は同期が終わると登録されます",
                          "This month's fixed expenses are added once a sync finishes"));
  for (const QSize size : {QSize(1200, 800), BrumeloDesktopApp::kMinimumSize}) {
    const bool extended = size.width() >= DesktopScaffold::kExtendedRailFrom;
    SCOPED_TRACE(extended ? "extended" : "compact");
    app.resize(size.width(), size.height());
    ASSERT_TRUE(test::waitUntil([&] { return note->isVisibleTo(scaffold); }));
    EXPECT_EQ(note->accessibleName(), sentence);
    EXPECT_EQ(scaffold->syncWaitNote()->isVisibleTo(scaffold), extended);
    EXPECT_EQ(scaffold->syncWaitNote()->accessibleName(), sentence);
    EXPECT_TRUE(button->showsWaiting());
    EXPECT_TRUE(button->accessibleDescription().contains(sentence));
    EXPECT_TRUE(plainToolTipOf(button).contains(sentence));
    EXPECT_EQ(test::squeezedOrOverlapping(app.window.get()).join(" | ").toStdString(), "");
    EXPECT_EQ(test::emptyOrCut(app.window.get()).join(" | ").toStdString(), "");
    test::saveScreenshot(app.window.get(), QStringLiteral("fixed_expense_wait_%1_%2")
                                               .arg(extended ? "extended" : "compact", test::lookCaseName(c)));
  }
  ASSERT_TRUE(container.read(fixedExpenseRegistrationHoldProvider)->release());
  EXPECT_FALSE(note->isVisibleTo(scaffold));
  EXPECT_FALSE(scaffold->syncWaitNote()->isVisibleTo(scaffold));
  EXPECT_FALSE(button->showsWaiting());
  EXPECT_FALSE(button->accessibleDescription().contains(sentence));
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, SyncFailureLookTest, test::allLookCases(), test::LookCaseNamer{});

}  // namespace
}  // namespace brumelo
