// The login gate and the activation overlay in each language and theme, at the main window's
// minimum size and at a large one: nothing squeezed, overlapping or cut. With
// BRUMELO_SCREENSHOT_DIR set, the renders are saved there as PNG files to look at.
#include <gtest/gtest.h>

#include "features/account/presentation/desktop_activation_overlay.h"
#include "features/account/presentation/desktop_login_gate_screen.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/sync/domain/sync_service.h"
#include "session_screen_fixture.h"
#include "support/layout_fit.h"
#include "support/look_checks.h"
#include "theme/app_theme.h"

namespace brumelo::test {
namespace {

class SessionScreensLookTest : public SessionScreenTest {
 protected:
  // Themes are applied through static calls, not to one window, so the light one is put back for
  // the tests that follow. In the destructor this also happens when a test stops early.
  ~SessionScreensLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }
};

TEST_F(SessionScreensLookTest, GateAndOverlayFitInEveryLanguageThemeAndSize) {
  using namespace desktop_session;
  struct StateCase {
    QString name;
    DesktopSessionUiState state;
    // Most rows are about the session alone and leave this at idle; only the rows with an active
    // session set it.
    SyncUiState sync = sync_state::Idle{};
  };
  // The fixture's clock stands still here, so the pairing row has the same 300 seconds left in
  // every render.
  const std::vector<StateCase> states = {{"needs_login", NeedsLogin{}},
                                         {"needs_login_unreachable", NeedsLogin{SignInFailure::unreachable}},
                                         {"needs_login_refused", NeedsLogin{SignInFailure::refusedByProvider}},
                                         {"needs_login_not_accepted", NeedsLogin{SignInFailure::refusedByServer}},
                                         {"needs_login_failed", NeedsLogin{SignInFailure::failed}},
                                         {"needs_activation", NeedsActivation{}},
                                         {"pairing", WaitingForApproval{"ABCDEF", now_.addSecs(300)}},
                                         {"waiting_activation", WaitingForActivation{}},
                                         {"error", Error{"The session could not be checked."}},
                                         {"syncing", activeFor(600), sync_state::Syncing{}},
                                         {"waiting_earlier_sync", activeFor(600), sync_state::Syncing{true}},
                                         {"earlier_sync_running", activeFor(600), sync_state::Error{kEarlierSyncRunning}}};
  // Factories, because a new screen is built for each size, theme and language. The order must
  // match `screenNames`, as one index picks from both.
  const std::function<QWidget*()> screens[] = {
      [this] {
        return new DesktopLoginGateScreen(
            screenModel(), [] {}, &window_);
      },
      [this] { return new DesktopActivationOverlay(screenModel(), &window_); },
  };
  const char* screenNames[] = {"gate", "overlay"};
  // Two sizes, two themes, three languages, two screens and twelve states make 288 renders.
  for (const QSize size : {BrumeloDesktopApp::kMinimumSize, QSize(1600, 1000)}) {
    window_.resize(size);
    for (const bool dark : {false, true}) {
      AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
      for (const QLocale::Language language : {QLocale::Korean, QLocale::Japanese, QLocale::English}) {
        setLanguage(language);
        for (int s = 0; s < 2; ++s) {
          QWidget* screen = screens[s]();
          screen->setGeometry(window_.rect());
          screen->show();
          for (const StateCase& c : states) {
            // The sync state goes first, so that the row's session arrives with it already in
            // place. One screen lives through all the rows, so anything left over from an earlier
            // state is caught too.
            sync_->setState(c.sync);
            session_->setState(c.state);
            // Qt posts layout requests as events, so the geometry is measured only after the event
            // loop has had a turn.
            nextTurn();
            // For example, session_gate_needs_login_ko_dark_1600x1000.
            const QString name =
                QStringLiteral("session_%1_%2_%3_%4_%5x%6")
                    .arg(QLatin1String(screenNames[s]), c.name, QLocale(language).bcp47Name(), dark ? "dark" : "light")
                    .arg(size.width())
                    .arg(size.height());
            // Comparing the joined list with an empty string makes a failure print each problem
            // found, not just that there was one.
            EXPECT_EQ(squeezedOrOverlapping(&window_).join(" | ").toStdString(), "") << name.toStdString();
            EXPECT_EQ(emptyOrCut(&window_).join(" | ").toStdString(), "") << name.toStdString();
            saveScreenshot(&window_, name);
          }
          // The checks look at the whole window, where a screen left behind would lie under the
          // next one.
          delete screen;
        }
      }
    }
  }
}

}  // namespace
}  // namespace brumelo::test
