// The developer menu over a PC session moved by hand: the state's label and colour, the rows and
// the deactivation that only an active session offers, the question before it, the switch to
// needing activation with its message; its looks in every theme and size.
#include "features/account/presentation/desktop_debug_menu_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "features/account/presentation/session_screen_parts.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "session_screen_fixture.h"
#include "support/layout_fit.h"
#include "support/look_checks.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"
#include "widgets/click_card.h"
#include "widgets/entry_dialog.h"
#include "widgets/message_bar.h"

namespace brumelo::test {
namespace {

// The menu, its question and its message bar share the fixture's window. Rows are therefore looked
// up below the menu, while the dialog and the bar are looked up from the window.
class DesktopDebugMenuTest : public SessionScreenTest {
 protected:
  // The theme is application-wide and the last look is a dark one. Restoring it in the destructor
  // also covers a test that stops early at an ASSERT.
  ~DesktopDebugMenuTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  // The window is the parent, so it deletes a menu the test leaves behind. The turn of the event
  // loop at the end comes before a caller reads any row.
  DesktopDebugMenuScreen* makeMenu() {
    auto* menu = new DesktopDebugMenuScreen(
        {.session = screenModel(), .deviceId = [] { return QStringLiteral("device-1"); }, .onBack = [] {}}, &window_);
    menu->setGeometry(window_.rect());
    menu->show();
    nextTurn();
    return menu;
  }
  // Finds a row's value by its object name, "value " followed by the row's caption. Null means the
  // menu has no such row, which the tests use to check for absence.
  static QLabel* value(const QWidget* menu, const QString& row) {
    return menu->findChild<QLabel*>(QStringLiteral("value ") + row);
  }
  // The session is shared as a pointer to const, so the entity is copied before its user is
  // changed.
  desktop_session::Active activeOf(const QString& user) const {
    // 5430 seconds are 90.5 minutes. The row must read 90 minutes, so the odd half minute is
    // dropped and not rounded up.
    desktop_session::Active active = activeFor(90 * 60 + 30);
    auto entity = std::make_shared<DesktopSessionEntity>(*active.session);
    entity->userId = user;
    return {entity};
  }
  EntryDialog* dialog() { return window_.findChild<EntryDialog*>(); }
  // Needs an open dialog. Returns null when no button has exactly this text, and the callers click
  // the result directly.
  QPushButton* dialogButton(const QString& text) {
    for (QPushButton* button : dialog()->findChildren<QPushButton*>()) {
      if (button->text() == text) return button;
    }
    return nullptr;
  }
};

TEST_F(DesktopDebugMenuTest, ShowsTheStateAndOffersDeactivationOnlyWhileActive) {
  using namespace desktop_session;
  struct Case {
    DesktopSessionUiState state;
    QString label;
    bool active;
  };
  // The error carries markup, so a label that interpreted it would show other text. The active
  // case stands last because the checks after the loop read its rows.
  const Case cases[] = {
      {Loading{}, "loading", false},
      {NeedsLogin{}, "needsLogin", false},
      {WaitingForApproval{"ABCDEF", now_}, "waitingForApproval", false},
      {NeedsActivation{}, "needsActivation", false},
      {WaitingForActivation{}, "waitingForActivation", false},
      {Error{"<b>offline</b>"}, "error: <b>offline</b>", false},
      {activeOf("user-7"), "active", true},
  };
  // One menu lives through all the states, so it has to follow each change and not just show the
  // state it was built with.
  DesktopDebugMenuScreen* menu = makeMenu();
  for (const Case& c : cases) {
    session_->setState(c.state);
    nextTurn();
    EXPECT_EQ(sessionStateLabel(c.state), c.label);
    QLabel* state = value(menu, QStringLiteral("상태"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(), c.label);
    EXPECT_EQ(state->textFormat(), Qt::PlainText);
    EXPECT_EQ(state->palette().color(QPalette::WindowText), c.active ? session_colors::kGreen : session_colors::kAmber)
        << c.label.toStdString();
    // Outside an active session these rows are missing altogether, not shown with an empty value.
    EXPECT_EQ(value(menu, QStringLiteral("만료")) != nullptr, c.active) << c.label.toStdString();
    EXPECT_EQ(value(menu, QStringLiteral("User ID")) != nullptr, c.active) << c.label.toStdString();
    EXPECT_EQ(value(menu, QStringLiteral("Device ID"))->text(), QStringLiteral("device-1"));
    EXPECT_EQ(menu->deactivateEntry()->isEnabled(), c.active) << c.label.toStdString();
    EXPECT_TRUE(menu->activationEntry()->isEnabled());
  }
  EXPECT_EQ(value(menu, QStringLiteral("만료"))->text(), QStringLiteral("90분 남음"));
  EXPECT_EQ(value(menu, QStringLiteral("User ID"))->text(), QStringLiteral("user-7"));
}

TEST_F(DesktopDebugMenuTest, OnlyAConfirmedQuestionDeactivatesTheSession) {
  session_->setState(activeOf("user-7"));
  DesktopDebugMenuScreen* menu = makeMenu();
  // Two ways of saying no: the cancel button, and a click in the corner of the dialog widget at
  // (2, 2).
  const std::function<void()> noAnswers[] = {
      [this] { dialogButton(QStringLiteral("취소"))->click(); },
      [this] { QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(2, 2)); },
  };
  for (const auto& answer : noAnswers) {
    menu->deactivateEntry()->click();
    nextTurn();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->titleText(), QStringLiteral("세션 비활성화"));
    answer();
    // The closed dialog must be gone before the next round, or dialog() could find the old one
    // again.
    ASSERT_TRUE(runUntil([&] { return dialog() == nullptr; }));
    EXPECT_THAT(session_->calls, ::testing::IsEmpty());
  }
  menu->deactivateEntry()->click();
  nextTurn();
  dialogButton(QStringLiteral("비활성화"))->click();
  // The answer reaches the session through the event loop, so the call is waited for and not
  // expected within the click.
  ASSERT_TRUE(runUntil([&] { return session_->calls.contains("deactivateSession"); }));
  EXPECT_TRUE(runUntil([&] { return dialog() == nullptr; }));
}

TEST_F(DesktopDebugMenuTest, ClosingTheMenuUnderItsQuestionLeavesTheSessionAlone) {
  session_->setState(activeOf("user-7"));
  DesktopDebugMenuScreen* menu = makeMenu();
  menu->deactivateEntry()->click();
  nextTurn();
  ASSERT_NE(dialog(), nullptr);
  delete menu;
  // The window goes too, and its question with it: the waiting question ends with no answer.
  delete dialog();
  // These turns give anything the ended question left in the event queue a chance to run before
  // the calls are checked.
  nextTurn();
  nextTurn();
  EXPECT_THAT(session_->calls, ::testing::IsEmpty());
}

TEST_F(DesktopDebugMenuTest, TheActivationEntrySwitchesTheStateAndSaysSo) {
  // The label and the message below rely on the fake leaving the active state when
  // cancelActivation is called.
  session_->cancelActivationMovesState = true;
  session_->setState(activeOf("user-7"));
  DesktopDebugMenuScreen* menu = makeMenu();
  // No turn of the event loop follows: the call, the new label and the message must all come
  // within the click.
  menu->activationEntry()->click();
  EXPECT_EQ(session_->calls, QStringList{"cancelActivation"});
  EXPECT_EQ(value(menu, QStringLiteral("상태"))->text(), QStringLiteral("needsActivation"));
  MessageBar* bar = MessageBar::current(&window_);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), QStringLiteral("needsActivation 상태로 전환됨"));
}

TEST_F(DesktopDebugMenuTest, TabFollowsTheLayoutAndEveryLookFits) {
  using namespace desktop_session;
  // An active session is needed here, because a disabled deactivation button takes no keyboard
  // focus and would be missing from the walk.
  session_->setState(activeOf("user-7"));
  showActive(&window_);
  DesktopDebugMenuScreen* menu = makeMenu();
  const TabWalk walk = walkTabChain(menu);
  EXPECT_THAT(walk.faults, ::testing::IsEmpty());
  EXPECT_EQ(walk.names(), (QStringList{"뒤로", "세션 비활성화", "활성화 다이얼로그 표시"}));
  // Removed before the looks are taken, so that the checks over the whole window never see two
  // menus on top of each other.
  delete menu;

  // Two sizes, two themes and three languages make 12 menus; each is shown active and inactive,
  // which gives 24 screenshots.
  for (const QSize size : {BrumeloDesktopApp::kMinimumSize, QSize(1600, 1000)}) {
    window_.resize(size);
    for (const bool dark : {false, true}) {
      AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
      for (const QLocale::Language language : {QLocale::Korean, QLocale::Japanese, QLocale::English}) {
        setLanguage(language);
        menu = makeMenu();
        for (const bool active : {true, false}) {
          // A user ID of 36 characters tests whether a long value still fits the row at the
          // minimum width.
          session_->setState(active ? DesktopSessionUiState(activeOf("8d0f6b2e-0000-4000-8000-000000000001"))
                                    : DesktopSessionUiState(NeedsActivation{}));
          nextTurn();
          // Gives for instance debug_menu_active_ko_light_1600x1000, so no look overwrites the
          // picture of another.
          const QString name =
              QStringLiteral("debug_menu_%1_%2_%3_%4x%5")
                  .arg(active ? "active" : "inactive", QLocale(language).bcp47Name(), dark ? "dark" : "light")
                  .arg(size.width())
                  .arg(size.height());
          EXPECT_EQ(squeezedOrOverlapping(&window_).join(" | ").toStdString(), "") << name.toStdString();
          EXPECT_EQ(emptyOrCut(&window_).join(" | ").toStdString(), "") << name.toStdString();
          saveScreenshot(&window_, name);
        }
        delete menu;
      }
    }
  }
}

}  // namespace
}  // namespace brumelo::test
