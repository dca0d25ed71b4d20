/*
 * Drives the session timer through session states, expiry texts and extensions, in its extended
 * and compact forms. Tests set the state on the fake session holder, press a button, then read
 * back the recorded calls, texts and focus. The clock stands still until a test moves it, and the
 * widget picks up the new time at the next tick fired by hand, so exact countdown values can be
 * expected. An extension is answered at once, or when the test resolves it if held back; success
 * then starts a 300-second cooldown.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QTest>

#include "features/account/presentation/session_extend_button.h"
#include "features/account/presentation/session_timer_widget.h"
#include "session_screen_fixture.h"
#include "support/look_checks.h"
#include "support/reader_checks.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"
#include "widgets/button_availability.h"

namespace brumelo::test {
namespace {

// The accents for six or more whole minutes left and for five or fewer.
const QColor kGreen = QColor::fromRgba(0xFF22C55E);
const QColor kAmber = QColor::fromRgba(0xFFF59E0B);

class SessionTimerWidgetTest : public SessionScreenTest {
 protected:
  SessionTimerWidget* makeTimer(bool extended) {
    auto* timer = new SessionTimerWidget(screenModel(), extended, &window_);
    // The window has no layout, so the timer needs its geometry set by hand. The window owns it
    // unless a test deletes it first.
    timer->setGeometry(0, 0, 220, 40);
    return timer;
  }
  SessionExtendButton* extendButton(const SessionTimerWidget* timer) const {
    // Both buttons exist in either form and only their visibility differs, so this also finds the
    // hidden one in a compact timer.
    return timer->findChild<SessionExtendButton*>("sessionTimerExtend");
  }
  QAbstractButton* compactButton(const SessionTimerWidget* timer) const {
    return timer->findChild<QAbstractButton*>("sessionTimerCompact");
  }
  QString expiryText(const SessionTimerWidget* timer) const {
    return timer->findChild<QLabel*>("sessionTimerExpiry")->text();
  }
  // Moves the test clock and fires the ticks, which pick it up.
  void advance(qint64 msecs) {
    // The clock must move before the tick, or the widget would read the old time. However long the
    // step, just one tick is fired, so the countdown has to come from the clock and not from
    // counting ticks.
    now_ = now_.addMSecs(msecs);
    ticks_.fire();
  }
};

TEST_F(SessionTimerWidgetTest, ShowsOnlyWhileTheSessionIsActive) {
  using namespace desktop_session;
  auto* timer = makeTimer(true);
  const std::vector<DesktopSessionUiState> others = {
      Loading{},         NeedsLogin{},           WaitingForApproval{"ABCDEF", now_.addSecs(300)},
      NeedsActivation{}, WaitingForActivation{}, Error{"failed"}};
  for (const DesktopSessionUiState& state : others) {
    session_->setState(state);
    // Read straight after the state change, with no turn of the event loop: the widget has to
    // follow the session synchronously.
    EXPECT_FALSE(timer->isVisible()) << toString(state).toStdString();
  }
  session_->setState(activeFor(600));
  EXPECT_TRUE(timer->isVisible());
  session_->setState(NeedsActivation{});
  EXPECT_FALSE(timer->isVisible());
}

TEST_F(SessionTimerWidgetTest, AmberWithFiveMinutesOrLessLeft) {
  session_->setState(activeFor(600));
  auto* timer = makeTimer(true);
  struct Case {
    qint64 secondsLeft;
    QString text;
    QColor accent;
    QString icon;
  };
  // The accent goes by whole minutes, like the text. 5:59 left is 359 seconds, which is 5 whole
  // minutes and so already amber, although more than 300 seconds remain. Below a minute the text
  // says 0 rather than rounding up.
  const std::vector<Case> cases = {{6 * 60, "6분 후 만료", kGreen, "check_circle_outline"},
                                   {5 * 60 + 59, "5분 후 만료", kAmber, "timer"},
                                   {5 * 60, "5분 후 만료", kAmber, "timer"},
                                   {59, "0분 후 만료", kAmber, "timer"}};
  for (const Case& c : cases) {
    session_->setState(activeFor(c.secondsLeft));
    EXPECT_EQ(expiryText(timer), c.text) << c.secondsLeft;
    EXPECT_EQ(timer->accentColor(), c.accent) << c.secondsLeft;
    // The icon's label carries the icon's name as its object name, so finding it shows which icon
    // is in use.
    EXPECT_NE(timer->findChild<QLabel*>(c.icon), nullptr) << c.secondsLeft;
  }
}

TEST_F(SessionTimerWidgetTest, MinutesFollowTheClockBetweenSessionChanges) {
  setLanguage(QLocale::English);
  session_->setState(activeFor(10 * 60));
  auto* timer = makeTimer(true);
  EXPECT_EQ(expiryText(timer), "Expires in 10 min");
  EXPECT_EQ(timer->accentColor(), kGreen);
  // The session state is not touched here. 600 seconds less 300 leaves 5 minutes, so the tick
  // alone has to change both text and accent.
  advance(5 * 60 * 1000);
  EXPECT_TRUE(eventually([&] { return expiryText(timer) == "Expires in 5 min"; }));
  EXPECT_EQ(timer->accentColor(), kAmber);
}

// After a successful extension Extend rests for 300 seconds, counting down, and reads the
// Korean "연장" again at zero, under the Japanese interface as well.
TEST_F(SessionTimerWidgetTest, SuccessfulExtensionStartsAFiveMinuteCooldown) {
  setLanguage(QLocale::Japanese);
  session_->setState(activeFor(30 * 60));
  auto* timer = makeTimer(true);
  SessionExtendButton* extend = extendButton(timer);
  EXPECT_EQ(extend->shownText(), "연장");
  EXPECT_EQ(expiryText(timer), "あと30分で期限切れ");
  extend->click();
  // The call is recorded before its answer is handled, so the wait also asks for a text on the
  // button before the state is checked.
  EXPECT_TRUE(eventually([&] { return !session_->calls.isEmpty() && !extend->shownText().isEmpty(); }));
  EXPECT_FALSE(extend->isEnabled());

  // 299.5 seconds of the cooldown are left, shown as 4:59. The half second keeps later readings
  // away from whole-second edges: 298.5 gives 4:58, and 8.5 gives 0:08.
  advance(500);
  EXPECT_TRUE(eventually([&] { return extend->shownText() == "4:59"; }));
  advance(1000);
  EXPECT_TRUE(eventually([&] { return extend->shownText() == "4:58"; }));
  EXPECT_FALSE(extend->isEnabled());
  advance(290'000);
  EXPECT_TRUE(eventually([&] { return extend->shownText() == "0:08"; }));
  // A click during the cooldown does nothing.
  extend->click();
  // Half a second is left now, which is zero whole seconds, and that already ends the cooldown.
  advance(8'000);
  EXPECT_TRUE(eventually([&] { return extend->shownText() == "연장"; }));
  EXPECT_TRUE(extend->isEnabled());
  // One entry for two clicks: the one at 0:08 never reached the session.
  EXPECT_EQ(session_->calls, QStringList({"extendSession"}));
}

// Extend pressed from the keyboard keeps the focus while it extends and through its cooldown:
// it reads as unavailable and ignores its keys, and once the focus leaves it, it is disabled.
TEST_F(SessionTimerWidgetTest, ExtendKeepsTheFocusWhileItCannotExtend) {
  setLanguage(QLocale::English);
  // Holding the answer back keeps the extension under way long enough to look at the button in
  // that state.
  session_->pendingExtend = std::make_shared<OneShot<bool>>();
  session_->setState(activeFor(30 * 60));
  auto* timer = makeTimer(true);
  // Gives the focus somewhere else to go later in the test.
  auto* after = new QPushButton("After", &window_);
  after->setGeometry(0, 50, 80, 30);
  timer->show();
  after->show();
  // Qt reports a focus widget only while one of the application's windows is active.
  showActive(&window_);
  SessionExtendButton* extend = extendButton(timer);
  extend->setFocus(Qt::TabFocusReason);
  QTest::keyClick(extend, Qt::Key_Return);
  ASSERT_TRUE(eventually([&] { return session_->calls.size() == 1; }));
  EXPECT_EQ(QApplication::focusWidget(), extend);
  // Qt takes the focus away from a widget that is disabled, so while focused the button only reads
  // as unavailable. That is why this is asked through `isButtonAvailable` and not `isEnabled`.
  EXPECT_FALSE(isButtonAvailable(extend));
  session_->pendingExtend->resolve(true);
  // The clock has not moved since the key press, so the full 300 seconds show.
  EXPECT_TRUE(eventually([&] { return extend->shownText() == "5:00"; }));
  EXPECT_EQ(QApplication::focusWidget(), extend);
  if (const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR"); !directory.isEmpty()) {
    QDir().mkpath(directory);
    for (const bool dark : {false, true}) {
      AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
      nextTurn();
      timer->grab().save(QDir(directory).filePath(dark ? "session_timer_cooldown_focused_dark.png"
                                                       : "session_timer_cooldown_focused_light.png"));
    }
    AppTheme::apply(AppTheme::lightTheme());
  }
  QTest::keyClick(extend, Qt::Key_Space);  // nothing during the cooldown
  QTest::keyClick(extend, Qt::Key_Return);
  // Gives an extension that wrongly started a chance to be recorded before the calls are counted.
  nextTurn();
  EXPECT_EQ(session_->calls.size(), 1);

  after->setFocus(Qt::TabFocusReason);
  // With the focus gone there is nothing left to lose, and the button is really disabled for the
  // rest of the cooldown.
  EXPECT_FALSE(extend->isEnabled());
  advance(300'000);
  EXPECT_TRUE(eventually([&] { return extend->shownText() == "Extend"; }));
  EXPECT_TRUE(extend->isEnabled());
  EXPECT_TRUE(isButtonAvailable(extend));
}

// Through the cooldown "Extend" keeps its name and the focus; the ticks that redraw it tell a
// reader of no new name, in either form.
TEST_F(SessionTimerWidgetTest, TheCountdownTellsAReaderOfNoNameThatDidNotChange) {
  setLanguage(QLocale::English);
  session_->setState(activeFor(30 * 60));
  auto* timer = makeTimer(true);
  timer->show();
  showActive(&window_);
  SessionExtendButton* extend = extendButton(timer);
  extend->setFocus(Qt::TabFocusReason);
  QTest::keyClick(extend, Qt::Key_Return);
  ASSERT_TRUE(eventually([&] { return extend->shownText() == "5:00"; }));
  {
    // Created only once the cooldown shows, so that the name changes around its start are not part
    // of the count.
    const ReaderEvents events;
    for (int i = 0; i < 6; ++i) advance(500);  // ticks twice a second: the countdown moves, the name stays
    // Six steps of half a second take 3 seconds off 300, leaving 297.
    EXPECT_EQ(extend->shownText(), "4:57");
    EXPECT_EQ(events.count(QAccessible::NameChanged, extend), 0);
    EXPECT_EQ(extend->accessibleName(), "Extend");
  }
  EXPECT_EQ(QApplication::focusWidget(), extend);

  // The compact button's name includes the countdown, so here a change of name is right, but only
  // when the shown second changes.
  timer->setExtended(false);
  QAbstractButton* compact = compactButton(timer);
  const ReaderEvents events;
  // Two ticks with the clock standing still leave the name as it was, and must not announce it
  // again.
  ticks_.fire();
  ticks_.fire();
  EXPECT_EQ(events.count(QAccessible::NameChanged, compact), 0);
  advance(1000);  // the countdown's name says one second less
  // 297 seconds became 296: one new name, one event.
  EXPECT_EQ(events.count(QAccessible::NameChanged, compact), 1);
  EXPECT_EQ(compact->accessibleName(), "Extend in 4:56");
}

TEST_F(SessionTimerWidgetTest, FailedExtensionLeavesExtendEnabled) {
  setLanguage(QLocale::English);
  // The session answers that it was not extended, so no cooldown may begin.
  session_->extendAnswer = false;
  session_->setState(activeFor(3 * 60));
  auto* timer = makeTimer(true);
  extendButton(timer)->click();
  EXPECT_TRUE(eventually([&] { return extendButton(timer)->shownText() == "Extend"; }));
  EXPECT_TRUE(extendButton(timer)->isEnabled());
  extendButton(timer)->click();
  // The second recorded call proves that the button still works, beyond merely looking enabled.
  EXPECT_TRUE(eventually([&] { return session_->calls.size() == 2; }));
}

TEST_F(SessionTimerWidgetTest, SecondClickWhileExtendingDoesNothing) {
  session_->pendingExtend = std::make_shared<OneShot<bool>>();
  session_->setState(activeFor(3 * 60));
  auto* timer = makeTimer(false);
  QAbstractButton* compact = compactButton(timer);
  compact->click();
  compact->click();
  // The hidden button of the other form is clicked too: both forms share one extension under way,
  // so neither can start a second.
  extendButton(timer)->click();
  nextTurn();
  EXPECT_EQ(session_->calls, QStringList({"extendSession"}));

  session_->pendingExtend->resolve(true);
  // The fixture's default language is Korean, and the clock has not moved since the clicks.
  EXPECT_TRUE(eventually([&] { return compact->toolTip() == "5:00 후 연장 가능"; }));
  advance(500);
  EXPECT_TRUE(eventually([&] { return compact->toolTip() == "4:59 후 연장 가능"; }));
  compact->click();
  nextTurn();
  EXPECT_EQ(session_->calls.size(), 1);
}

TEST_F(SessionTimerWidgetTest, CompactFormTooltipAndACooldownThatOutlivesAFormChange) {
  setLanguage(QLocale::English);
  session_->setState(activeFor(12 * 60));
  auto* timer = makeTimer(false);
  EXPECT_FALSE(extendButton(timer)->isVisible());
  QAbstractButton* compact = compactButton(timer);
  EXPECT_TRUE(compact->isVisible());
  EXPECT_EQ(compact->size(), QSize(32, 32));
  // While an extension is possible the tooltip tells when the session expires; during the cooldown
  // it tells the wait instead.
  EXPECT_EQ(compact->toolTip(), "Expires in 12 min");

  compact->click();
  // No turn of the event loop comes between click and step. The fake answers without suspending,
  // so the cooldown starts at the click's time and 299.5 seconds remain; started after the step,
  // it would show 5:00.
  advance(500);
  EXPECT_TRUE(eventually([&] { return compact->toolTip() == "Extend in 4:59"; }));
  setLanguage(QLocale::Japanese);
  advance(1000);
  // The countdown tooltip is Korean under the Japanese interface, as the button's text is. The new
  // language shows with the next tick.
  EXPECT_TRUE(eventually([&] { return compact->toolTip() == "4:58 후 연장 가능"; }));

  timer->setExtended(true);
  EXPECT_FALSE(compact->isVisible());
  // Read without another tick: the cooldown belongs to the timer, not to a form, and the form
  // switched to must show it at once.
  EXPECT_EQ(extendButton(timer)->shownText(), "4:58");
  EXPECT_FALSE(extendButton(timer)->isEnabled());
}

// The countdown drawn in place of Extend in each language and theme: the box fits its texts, and
// the renders are saved to look at when BRUMELO_SCREENSHOT_DIR is set.
TEST_F(SessionTimerWidgetTest, TheCountdownShowsInPlaceOfExtendInEveryLanguageAndTheme) {
  session_->setState(activeFor(4 * 60));
  for (const bool dark : {false, true}) {
    AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    for (const QLocale::Language language : {QLocale::Korean, QLocale::Japanese, QLocale::English}) {
      setLanguage(language);
      // A new timer for each round, because the cooldown lives in the widget. The last round's
      // timer would still be resting and its button would ignore the click.
      auto* timer = makeTimer(true);
      timer->show();
      extendButton(timer)->click();
      ASSERT_TRUE(eventually([&] { return extendButton(timer)->shownText() == "5:00"; }));
      // Each of the six rounds takes a second off the 240-second session, which therefore stays
      // active to the end.
      advance(1000);
      EXPECT_EQ(emptyOrCut(timer).join("\n").toStdString(), "");
      saveScreenshot(timer, QStringLiteral("session_timer_countdown_%1_%2")
                                .arg(QLocale(language).bcp47Name(), dark ? "dark" : "light"));
      delete timer;
    }
  }
  AppTheme::apply(AppTheme::lightTheme());
}

// Both forms walked with the keyboard: the one stop is shown, named and shows the focus, and
// Enter extends as a click does.
TEST_F(SessionTimerWidgetTest, KeyboardReachesAndExtendsInEitherForm) {
  AppTheme::apply(AppTheme::lightTheme());
  setLanguage(QLocale::English);
  for (const bool extended : {true, false}) {
    SCOPED_TRACE(extended ? "extended" : "compact");
    // The calls pile up across rounds, and the check below expects exactly one.
    session_->calls.clear();
    auto* timer = makeTimer(extended);
    // Set after the timer is made, so in the first round the timer starts without an active
    // session and has to appear when one arrives.
    session_->setState(activeFor(12 * 60));
    showActive(&window_);
    const TabWalk walk = walkTabChain(timer);
    EXPECT_EQ(walk.faults.join("\n").toStdString(), "");
    // Must stop the test on failure, since the first stop is used below and an empty list has
    // none.
    ASSERT_EQ(walk.stops.size(), 1);
    // The extended button is named for its action. The compact one has no text beside it, so its
    // name carries the expiry.
    EXPECT_EQ(walk.names(), QStringList({extended ? "Extend" : "Expires in 12 min"}));
    QTest::keyClick(walk.stops.front(), Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return session_->calls == QStringList({"extendSession"}); }));
    // Without this the timer would stay in the window, still in its cooldown, beneath the one made
    // for the next form.
    delete timer;
  }
}

}  // namespace
}  // namespace brumelo::test
