/*
 * Checks what the login gate shows for each session and sync state, and what its buttons set off.
 * A test puts a state into session_, or into sync_ for the active view, and then reads the
 * widgets, often without turning the event loop, so the gate has to rebuild its view within the
 * state change. Clicks come back as entries in session_->calls, while cancelling a pairing and
 * retrying after an error show up as a higher sessionBuilds_. The callback handed to the gate
 * counts finished syncs in completions_.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include "features/account/presentation/desktop_login_gate_screen.h"
#include "widgets/progress_spinner.h"
#include "session_screen_fixture.h"
#include "widgets/qr_code_widget.h"
#include "theme/app_theme.h"
#include "support/tab_chain.h"

namespace brumelo::test {
namespace {

class DesktopLoginGateScreenTest : public SessionScreenTest {
 protected:
  // The window owns the gate. The event loop is not turned here, so a test that compares positions
  // must call nextTurn first to have the layout applied.
  DesktopLoginGateScreen* makeGate() {
    auto* gate = new DesktopLoginGateScreen(
        screenModel(), [this] { ++completions_; }, &window_);
    gate->resize(window_.size());
    gate->show();
    return gate;
  }
  // The view of the current state.
  QWidget* view(const DesktopLoginGateScreen* gate) const { return gate->findChild<QWidget*>("gateView"); }
  QStringList visibleButtons(const QWidget* root) const {
    QStringList names;
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
      // Visibility is asked relative to root, so the answer does not depend on whether the window
      // itself is on screen.
      if (button->isVisibleTo(root)) names << button->objectName();
    }
    return names;
  }

  // Raised by the gate's completion callback, once for each sync it counts as finished.
  int completions_ = 0;
};

TEST_F(DesktopLoginGateScreenTest, TitleOnlyWhileASignInIsNeeded) {
  using namespace desktop_session;
  auto* gate = makeGate();
  const std::vector<DesktopSessionUiState> states = {
      Loading{},         NeedsLogin{},           WaitingForApproval{"ABCDEF", now_.addSecs(300)},
      NeedsActivation{}, WaitingForActivation{}, activeFor(600),
      Error{"failed"}};
  for (const DesktopSessionUiState& state : states) {
    session_->setState(state);
    // isVisible holds only when every parent is shown too, so this needs the fixture's window on
    // screen.
    EXPECT_EQ(gate->findChild<QLabel*>("gateTitle")->isVisible(), std::holds_alternative<NeedsLogin>(state))
        << toString(state).toStdString();
    EXPECT_TRUE(gate->findChild<QLabel*>("appIcon")->isVisible());
    // The previous view must already be gone when setState returns: one merely waiting for
    // deletion would still be found as a child and make the count 2.
    EXPECT_EQ(gate->findChildren<QWidget*>("gateView").size(), 1);
  }
}

TEST_F(DesktopLoginGateScreenTest, SignInButtonsInTheInterfaceLanguage) {
  using namespace desktop_session;
  setLanguage(QLocale::Japanese);
  session_->setState(NeedsLogin{});
  auto* gate = makeGate();
  EXPECT_EQ(gate->findChild<QLabel*>("gateTitle")->text(), "ブルメロ PC");
  EXPECT_TRUE(visibleTexts(gate).contains("モバイルアプリと同じアカウントで\nログインしてください"));
  auto* google = visibleButton<QPushButton>(gate, "googleButton");
  auto* kakao = visibleButton<QPushButton>(gate, "kakaoButton");
  ASSERT_TRUE(google && kakao);
  EXPECT_EQ(google->text(), "Googleでログイン");
  EXPECT_EQ(kakao->text(), "カカオでログイン");
  // The Kakao button was looked up before this click, so the first click must leave the view in
  // place for the second to reach it.
  google->click();
  kakao->click();
  EXPECT_EQ(session_->calls, QStringList({"signInWithGoogle", "signInWithKakao"}));
}

TEST_F(DesktopLoginGateScreenTest, LoadingShowsTheBrowserGuideOnlyWhileASignInRuns) {
  using namespace desktop_session;
  // No state is set first: the gate starts in the fixture's loading state with no sign-in running,
  // and shows a spinner without words or buttons.
  auto* gate = makeGate();
  EXPECT_FALSE(view(gate)->findChildren<ProgressSpinner*>().isEmpty());
  EXPECT_TRUE(visibleButtons(view(gate)).isEmpty());
  EXPECT_TRUE(visibleTexts(view(gate)).isEmpty());

  setLanguage(QLocale::English);
  // The flag goes first, so that the view made for the loading state below already finds a sign-in
  // running.
  session_->setOAuth(true);
  session_->setState(Loading{});
  EXPECT_EQ(visibleTexts(view(gate)),
            QStringList({"Signing in via browser...",
                         "Please complete the login in your browser.\nYou'll be connected automatically once done."}));
  auto* cancel = visibleButton<QPushButton>(gate, "cancelOAuthButton");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "Cancel");
  // The click moves the state to NeedsLogin, so the view holding this button is replaced while its
  // click is still being handled.
  cancel->click();
  EXPECT_EQ(session_->calls, QStringList({"cancelOAuth"}));
  EXPECT_TRUE(std::holds_alternative<NeedsLogin>(session_->state()));
  EXPECT_NE(visibleButton(gate, "googleButton"), nullptr);
}

// Why a sign-in failed is said above the sign-in buttons, in the interface language; a window the
// user closed says nothing.
TEST_F(DesktopLoginGateScreenTest, AFailedSignInIsToldAboveTheButtons) {
  using namespace desktop_session;
  struct Case {
    SignInFailure failure;
    QLocale::Language language;
    const char* told;  // none: no notice
  };
  // One failure is read in all three languages, the others in English. Both none and closed must
  // leave the notice out entirely, not show an empty one.
  const Case cases[] = {
      {SignInFailure::unreachable, QLocale::Korean, "서버에 연결할 수 없습니다.\n인터넷 연결을 확인한 뒤 다시 시도해주세요."},
      {SignInFailure::unreachable, QLocale::Japanese,
       "サーバーに接続できません。\nインターネット接続を確認して、もう一度お試しください。"},
      {SignInFailure::unreachable, QLocale::English, "The server cannot be reached.\nCheck your internet connection and try again."},
      {SignInFailure::refusedByProvider, QLocale::English, "The account sign-in was cancelled or refused.\nPlease try again."},
      {SignInFailure::refusedByServer, QLocale::English, "The server did not accept the sign-in.\nPlease try again."},
      {SignInFailure::failed, QLocale::English, "The sign-in could not be completed.\nPlease try again."},
      {SignInFailure::none, QLocale::English, nullptr},
      {SignInFailure::closed, QLocale::English, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.failure));
    setLanguage(c.language);
    session_->setState(NeedsLogin{c.failure});
    // A new gate for each case, made after the language and the state are set and deleted at the
    // end, so no notice from an earlier case can be found.
    auto* gate = makeGate();
    // Lets the layout place the widgets; the positions compared below mean nothing before that.
    nextTurn();
    auto* notice = gate->findChild<QLabel*>("signInFailure");
    if (c.told == nullptr) {
      EXPECT_EQ(notice, nullptr);
    } else {
      ASSERT_NE(notice, nullptr);
      EXPECT_TRUE(notice->isVisible());
      EXPECT_EQ(notice->text(), QString::fromUtf8(c.told));
      // geometry() is relative to the parent widget, so the comparison holds only while the notice
      // and the button have the same parent.
      EXPECT_LT(notice->geometry().bottom(), visibleButton(gate, "googleButton")->geometry().top());
    }
    EXPECT_NE(visibleButton(gate, "googleButton"), nullptr);
    delete gate;
  }
}

TEST_F(DesktopLoginGateScreenTest, PairingCodeFormattedWhileTheQrCodeCarriesItAsIssued) {
  using namespace desktop_session;
  auto* gate = makeGate();
  // Only a code of six characters is split into two groups of three; with five or seven it is
  // shown unchanged.
  for (const auto& [code, shown] :
       std::vector<std::pair<QString, QString>>{{"ABCDEF", "ABC DEF"}, {"ABCDE", "ABCDE"}, {"ABCDEFG", "ABCDEFG"}}) {
    session_->setState(WaitingForApproval{code, now_.addSecs(299)});
    auto* label = gate->findChild<QLabel*>("pairingCode");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), shown);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    auto* qr = gate->findChild<QrCodeWidget*>("pairingQrCode");
    ASSERT_NE(qr, nullptr);
    // The link carries the code without the space added for reading: "ABC DEF" on the label,
    // "ABCDEF" in the QR code.
    EXPECT_EQ(qr->text(), "brumelo://pair?code=" + code);
    EXPECT_GT(qr->moduleCount(), 0);
    EXPECT_EQ(qr->size(), QSize(184, 184));
  }
  // Read after the loop, from the view of the last code. Its 299 seconds are 4 minutes and 59
  // seconds, hence 04:59.
  const QStringList texts = visibleTexts(gate);
  EXPECT_TRUE(texts.contains("인증 코드"));
  EXPECT_TRUE(texts.contains("04:59"));
  EXPECT_TRUE(texts.contains("모바일 앱에서 승인을 기다리는 중..."));
}

// Cancel under the code and Retry after an error rebuild the state holder, which starts its
// check again; neither calls cancelActivation.
TEST_F(DesktopLoginGateScreenTest, CancelUnderTheCodeAndRetryRebuildTheSessionHolder) {
  using namespace desktop_session;
  auto* gate = makeGate();
  const std::vector<std::pair<DesktopSessionUiState, QString>> cases = {
      {WaitingForApproval{"ABCDEF", now_.addSecs(300)}, "cancelPairingButton"},
      {Error{"<b>failed</b>"}, "retrySessionButton"}};
  for (const auto& [state, button] : cases) {
    session_->setState(state);
    // Taken after the state is set and just before the click, so the difference of one belongs to
    // the click alone.
    const int builds = sessionBuilds_;
    auto* control = visibleButton(gate, button);
    ASSERT_NE(control, nullptr) << button.toStdString();
    control->click();
    EXPECT_EQ(sessionBuilds_, builds + 1) << button.toStdString();
  }
  EXPECT_TRUE(session_->calls.isEmpty());
  // The error's message is shown as it is, not as markup.
  session_->setState(Error{"<b>failed</b>"});
  EXPECT_TRUE(visibleTexts(gate).contains("<b>failed</b>"));
  EXPECT_EQ(gate->findChild<QLabel*>("error_outline")->isVisible(), true);
}

TEST_F(DesktopLoginGateScreenTest, ConnectPcAsksForACode) {
  using namespace desktop_session;
  session_->setState(NeedsActivation{});
  auto* gate = makeGate();
  EXPECT_TRUE(visibleTexts(gate).contains("모바일 앱에서 인증해주세요"));
  auto* connectPc = visibleButton<QPushButton>(gate, "connectPcButton");
  ASSERT_NE(connectPc, nullptr);
  EXPECT_EQ(connectPc->text(), "PC 연결 요청");
  // These are lower bounds, so a longer caption may still widen the button.
  EXPECT_GE(connectPc->width(), 280);
  EXPECT_GE(connectPc->height(), 52);
  connectPc->click();
  EXPECT_EQ(session_->calls, QStringList({"generateActivationCode"}));

  // The test moves the state on by hand and does not rely on the click for it. While waiting, the
  // view offers no button at all.
  session_->setState(WaitingForActivation{});
  EXPECT_TRUE(visibleTexts(gate).contains("모바일에서 연결을 기다리는 중..."));
  EXPECT_TRUE(visibleButtons(view(gate)).isEmpty());
}

TEST_F(DesktopLoginGateScreenTest, ActiveViewFollowsTheSync) {
  setLanguage(QLocale::English);
  // 1530 seconds are 25.5 minutes, which the view must give as 25 min.
  session_->setState(activeFor(25 * 60 + 30));
  auto* gate = makeGate();
  EXPECT_TRUE(visibleTexts(view(gate)).isEmpty());  // idle

  // From here only the sync changes while the session stays active, so the gate has to follow both
  // sources.
  sync_->setState(sync_state::Syncing{});
  EXPECT_EQ(visibleTexts(view(gate)), QStringList({"Syncing data", "Syncing..."}));

  sync_->setState(sync_state::Synced{std::make_shared<SyncResult>()});
  EXPECT_EQ(visibleTexts(view(gate)), QStringList({"PC session active", "Expires in 25 min"}));

  sync_->setState(sync_state::Error{"Network down"});
  // The failure is told as a sentence in the user's language, not in the backend's words.
  EXPECT_TRUE(visibleTexts(view(gate)).contains("Sync did not finish. Please try again in a moment."));
  EXPECT_FALSE(visibleTexts(view(gate)).join('\n').contains("Network down"));
  auto* retry = visibleButton<QPushButton>(gate, "retrySyncButton");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->text(), "Retry");
  retry->click();
  EXPECT_TRUE(eventually([&] { return std::holds_alternative<sync_state::Synced>(sync_->state()); }));
  // The sync states set by hand above pull nothing, so this single pull comes from the Retry
  // click.
  EXPECT_EQ(pulls_, 1);
  EXPECT_TRUE(visibleTexts(view(gate)).contains("PC session active"));
}

TEST_F(DesktopLoginGateScreenTest, EachSyncCompletionWhileActiveRunsTheCallbackOnce) {
  using namespace desktop_session;
  session_->setState(activeFor(600));
  // The gate is not kept in a variable; the window owns it, and it works on the callback alone.
  makeGate();
  // A completion is the step from Syncing to Synced, so both states are set in this order each
  // time.
  const auto complete = [this] {
    sync_->setState(sync_state::Syncing{});
    sync_->setState(sync_state::Synced{std::make_shared<SyncResult>()});
  };
  complete();
  EXPECT_EQ(completions_, 1);
  complete();
  EXPECT_EQ(completions_, 2);
  // The same completion announced again is not a new one.
  sync_->setState(SyncUiState(sync_->state()));
  EXPECT_EQ(completions_, 2);
  // A sync that ends while the session is not active does not count.
  session_->setState(NeedsActivation{});
  complete();
  EXPECT_EQ(completions_, 2);
  sync_->setState(sync_state::Error{"failed"});
  EXPECT_EQ(completions_, 2);
}

// Each sign-in state walked with the keyboard as a new user would: every stop is shown, named and
// shows the focus, in reading order.
TEST_F(DesktopLoginGateScreenTest, TheKeyboardReachesEveryControlOfEachState) {
  using namespace desktop_session;
  // The theme is application-wide, so it is set here and not taken over from whichever test ran
  // before.
  AppTheme::apply(AppTheme::lightTheme());
  auto* gate = makeGate();
  // Qt gives keyboard focus only to widgets of the active window, so the walk needs the window
  // active.
  showActive(&window_);
  const std::vector<DesktopSessionUiState> states = {NeedsLogin{}, WaitingForApproval{"ABCDEF", now_.addSecs(300)},
                                                     NeedsActivation{}, WaitingForActivation{}, Error{"failed"}};
  for (const DesktopSessionUiState& state : states) {
    session_->setState(state);
    // The view has just been replaced; the turn lets its layout settle before the walk compares
    // the stops with the reading order.
    nextTurn();
    const TabWalk walk = walkTabChain(gate);
    EXPECT_EQ(walk.faults.join("\n").toStdString(), "") << toString(state).toStdString();
  }
}

}  // namespace
}  // namespace brumelo::test
