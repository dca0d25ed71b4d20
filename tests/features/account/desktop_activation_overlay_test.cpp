#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QKeyEvent>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "features/account/presentation/desktop_activation_overlay.h"
#include "features/account/presentation/pairing_code_view.h"
#include "features/main/presentation/desktop_shortcuts.h"
#include "features/sync/domain/sync_service.h"
#include "widgets/key_fence.h"
#include "widgets/progress_spinner.h"
#include "session_screen_fixture.h"
#include "widgets/qr_code_widget.h"
#include "theme/app_theme.h"
#include "support/tab_chain.h"

namespace brumelo::test {
namespace {

class DesktopActivationOverlayTest : public SessionScreenTest {
 protected:
  DesktopActivationOverlay* makeOverlay() {
    auto* overlay = new DesktopActivationOverlay(screenModel(), &window_);
    overlay->show();
    return overlay;
  }
  // A field of the window that had the focus when the sync's overlay came; the application's
  // shortcuts go to appShortcuts_.
  std::pair<QLineEdit*, DesktopActivationOverlay*> fieldUnderSyncOverlay() {
    session_->setState(activeFor(600));
    sync_->setState(sync_state::Syncing{});
    auto* field = new QLineEdit(&window_);
    field->show();
    shortcuts_ = std::make_unique<DesktopShortcutFilter>(
        [](QObject*) { return true; }, [this](ShortcutAction action) { appShortcuts_ << action; });
    showActive(&window_);
    field->setFocus();
    auto* overlay = makeOverlay();
    nextTurn();
    return {field, overlay};
  }
  // The sync ends and the window takes its overlay away.
  void endSync(DesktopActivationOverlay* overlay) {
    sync_->setState(sync_state::Synced{std::make_shared<SyncResult>()});
    overlay->hide();
  }
  static QStringList visibleButtons(const QWidget* root) {
    QStringList names;
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
      if (button->isVisibleTo(root)) names << button->objectName();
    }
    return names;
  }

  QList<ShortcutAction> appShortcuts_;
  std::unique_ptr<DesktopShortcutFilter> shortcuts_;
};

TEST_F(DesktopActivationOverlayTest, CardContentAndActionByState) {
  using namespace desktop_session;
  setLanguage(QLocale::English);
  struct Case {
    QString name;
    DesktopSessionUiState state;
    SyncUiState sync;
    QStringList buttons;
    QStringList texts;  // besides the heading and the instruction of the pairing, when it is asked for
  };
  const std::vector<Case> cases = {
      {"loading", Loading{}, sync_state::Idle{}, {"logoutButton"}, {}},
      {"needsLogin", NeedsLogin{}, sync_state::Idle{}, {"logoutButton"}, {}},
      {"needsActivation", NeedsActivation{}, sync_state::Idle{}, {"connectPcButton", "logoutButton"}, {}},
      {"waitingForApproval",
       WaitingForApproval{"XYZ789", now_.addSecs(100)},
       sync_state::Idle{},
       {"cancelActivationButton"},
       {"Or enter PIN code on mobile", "XYZ 789", "01:40", "Waiting for mobile approval..."}},
      {"waitingForActivation",
       WaitingForActivation{},
       sync_state::Idle{},
       {"cancelActivationButton"},
       {"Waiting for mobile connection..."}},
      // An active session asks for no pairing code: the card says what it waits for.
      {"active and syncing", activeFor(600), sync_state::Syncing{}, {"logoutButton"}, {"Syncing data"}},
      {"active and waiting for the previous session's sync",
       activeFor(600),
       sync_state::Syncing{true},
       {"logoutButton"},
       {"Waiting for the previous sync to finish"}},
      {"active after the wait for the previous session's sync ran out",
       activeFor(600),
       sync_state::Error{kEarlierSyncRunning},
       {"logoutButton"},
       {"The previous sync has not finished yet. Please sync again in a moment."}},
      // The backend's words go to the log; the card tells the failure in the user's language.
      {"active with a sync error",
       activeFor(600),
       sync_state::Error{"Pull failed: pull expenses: HTTP 500"},
       {"logoutButton"},
       {"Sync did not finish. Please try again in a moment."}},
      {"active and synced", activeFor(600), sync_state::Synced{std::make_shared<SyncResult>()}, {"logoutButton"}, {}},
      {"error", Error{"<i>Server down</i>"}, sync_state::Idle{}, {"logoutButton"}, {"<i>Server down</i>"}},
  };
  auto* overlay = makeOverlay();
  for (const Case& c : cases) {
    sync_->setState(c.sync);
    session_->setState(c.state);
    const QStringList pairing{"Authenticate from your mobile app",
                              "Go to Mobile App → More → Account\nand enter the code shown on PC."};
    const bool active = std::holds_alternative<Active>(c.state);
    EXPECT_EQ(visibleTexts(overlay), active ? c.texts : pairing + c.texts) << c.name.toStdString();
    EXPECT_EQ(overlay->accessibleName(), active ? c.texts.value(0, "Syncing data") : pairing[0]) << c.name.toStdString();
    EXPECT_EQ(visibleButtons(overlay), c.buttons) << c.name.toStdString();
    EXPECT_EQ(overlay->findChild<QrCodeWidget*>() != nullptr, std::holds_alternative<WaitingForApproval>(c.state))
        << c.name.toStdString();
  }
  EXPECT_EQ(overlay->findChild<QPushButton*>("logoutButton")->text(), "Log out");
}

TEST_F(DesktopActivationOverlayTest, WaitingForTheSessionShowsASpinnerOverTheWaitingLine) {
  using namespace desktop_session;
  setLanguage(QLocale::English);
  session_->setState(WaitingForActivation{});
  auto* overlay = makeOverlay();
  nextTurn();
  const QWidget* state = overlay->findChild<QWidget*>("activationState");
  ASSERT_NE(state, nullptr);
  const auto spinners = state->findChildren<ProgressSpinner*>();
  ASSERT_EQ(spinners.size(), 1);
  const QLabel* line = nullptr;
  for (const QLabel* label : state->findChildren<QLabel*>()) {
    if (label->text() == "Waiting for mobile connection...") line = label;
  }
  ASSERT_NE(line, nullptr);
  const QRect spinner(spinners[0]->mapTo(overlay, QPoint(0, 0)), spinners[0]->size());
  const QRect text(line->mapTo(overlay, QPoint(0, 0)), line->size());
  EXPECT_LE(spinner.bottom(), text.top());
  EXPECT_NEAR(spinner.center().x(), overlay->rect().center().x(), 1);
}

TEST_F(DesktopActivationOverlayTest, ButtonsCallTheSessionOperations) {
  using namespace desktop_session;
  session_->cancelActivationMovesState = true;
  session_->setState(NeedsActivation{});
  auto* overlay = makeOverlay();
  auto* connectPc = visibleButton<QPushButton>(overlay, "connectPcButton");
  ASSERT_NE(connectPc, nullptr);
  EXPECT_EQ(connectPc->text(), "PC 연결 요청");
  connectPc->click();

  // Cancel while the code shows goes back to Connect PC, which asks for a new code.
  session_->setState(WaitingForApproval{"ABCDEF", now_.addSecs(300)});
  auto* cancel = visibleButton<QPushButton>(overlay, "cancelActivationButton");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), "취소");
  cancel->click();
  connectPc = visibleButton<QPushButton>(overlay, "connectPcButton");
  ASSERT_NE(connectPc, nullptr);
  connectPc->click();

  visibleButton<QPushButton>(overlay, "logoutButton")->click();
  EXPECT_EQ(session_->calls,
            QStringList({"generateActivationCode", "cancelActivation", "generateActivationCode", "logout"}));
  EXPECT_EQ(sessionBuilds_, 1);
}

TEST_F(DesktopActivationOverlayTest, BarrierCoversTheWindowAndTakesItsClicks) {
  using namespace desktop_session;
  int clicks = 0;
  auto* beneath = new QPushButton("beneath", &window_);
  beneath->setGeometry(10, 10, 120, 40);
  beneath->show();
  QObject::connect(beneath, &QPushButton::clicked, [&clicks] { ++clicks; });
  session_->setState(NeedsActivation{});
  auto* overlay = makeOverlay();
  window_.resize(900, 700);
  EXPECT_EQ(overlay->geometry(), window_.rect());

  QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  nextTurn();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(overlay->isVisible());

  // Keys stay on the card: Tab moves among its two buttons and never reaches the app beneath.
  window_.activateWindow();
  beneath->setFocus();
  overlay->setFocus();
  QSet<QString> focused;
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus != nullptr && overlay->isAncestorOf(focus));
    focused << focus->objectName();
  }
  EXPECT_EQ(focused, QSet<QString>({"connectPcButton", "logoutButton"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(clicks, 0);

  // The card stays within the window and scrolls what does not fit.
  window_.resize(700, 400);
  session_->setState(WaitingForApproval{"ABCDEF", now_.addSecs(300)});
  const QWidget* card = overlay->findChild<QWidget*>("activationCard");
  EXPECT_EQ(card->width(), 420);
  EXPECT_LE(card->height(), 400);
  EXPECT_TRUE(overlay->rect().contains(card->geometry()));
}

// The overlay is named, and a pairing code takes the focus so that a screen reader says it, its
// characters one by one; the countdown beside it says the time left in words.
// While the pairing code shows, no key reaches the window beneath: neither the application's
// shortcuts (Ctrl+N, Ctrl+S) nor a shortcut of a page, nor typing.
TEST_F(DesktopActivationOverlayTest, KeysOnThePairingOverlayReachNothingBeneath) {
  session_->setState(desktop_session::WaitingForApproval{"ABCDEF", now_.addSecs(300)});
  auto* field = new QLineEdit(&window_);
  field->show();
  int pageShortcuts = 0;
  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &window_);
  QObject::connect(save, &QShortcut::activated, [&pageShortcuts] { ++pageShortcuts; });
  QList<ShortcutAction> appShortcuts;
  const DesktopShortcutFilter shortcuts([](QObject*) { return true; },
                                        [&appShortcuts](ShortcutAction action) { appShortcuts << action; });
  showActive(&window_);
  auto* overlay = makeOverlay();
  nextTurn();
  QWidget* code = overlay->findChild<PairingCodeView*>()->codeLabel();
  ASSERT_EQ(QApplication::focusWidget(), code);
  QTest::keyClick(code, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), "12000");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  nextTurn();
  EXPECT_TRUE(appShortcuts.isEmpty());
  EXPECT_EQ(pageShortcuts, 0);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), code);
  EXPECT_TRUE(InputBarrier::holdsKeysOver(field));

  overlay->hide();  // gone, the keys are the window's again once what it held has been drained
  field->setFocus();
  ASSERT_TRUE(runUntil([field] { return !InputBarrier::holdsKeysOver(field); }));
  QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(appShortcuts, QList<ShortcutAction>{ShortcutAction::newExpense});
}

// The window was busy while the sync's overlay stood (a pull of many rows): the keys typed
// meanwhile, Ctrl+N among them, wait in its queue and arrive only after the overlay went in the
// same turn. They were the overlay's: no entry form opens, nothing is typed. A key pressed once it
// has gone acts as usual.
TEST_F(DesktopActivationOverlayTest, KeysQueuedWhileTheSyncOverlayStoodDoNothingOnceItGoes) {
  QLineEdit* field = nullptr;
  DesktopActivationOverlay* overlay = nullptr;
  std::tie(field, overlay) = fieldUnderSyncOverlay();
  const QList<ShortcutAction>& appShortcuts = appShortcuts_;
  ASSERT_NE(QApplication::focusWidget(), field);
  const auto queue = [field](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::ShortcutOverride, key, modifiers, text));
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
  };
  queue(Qt::Key_N, Qt::ControlModifier, QString());
  queue(Qt::Key_1, Qt::NoModifier, "1");
  queue(Qt::Key_2, Qt::NoModifier, "2");
  endSync(overlay);  // as the window does when the sync ends, before the queue is read
  nextTurn();
  ASSERT_TRUE(runUntil([field] { return !InputBarrier::holdsKeysOver(field); }));
  EXPECT_TRUE(appShortcuts.isEmpty());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), field);

  QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClicks(field, "5");
  EXPECT_EQ(appShortcuts, QList<ShortcutAction>{ShortcutAction::newExpense});
  EXPECT_EQ(field->text(), "5");
}

// Stands in for Qt's accessibility bridge with a screen reader running: it takes each key the
// window system gives a window and, when told (the reader has answered), posts a copy of it to that
// window, which carries no time of its own.
class HeldByTheBridge : public QObject {
 public:
  HeldByTheBridge() { qApp->installEventFilter(this); }
  void handBack() {
    for (auto& [target, copy] : held_) {
      if (target) QCoreApplication::postEvent(target, copy.release());
    }
    held_.clear();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWindowType() || !event->spontaneous()) return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    held_.emplace_back(watched,
                       std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                                   key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                                                   key.isAutoRepeat(), key.count()));
    return true;
  }

 private:
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QKeyEvent>>> held_;
};

// The window system's time of events, set by the test; the reckoned one again afterwards.
struct EventClockScope {
  explicit EventClockScope(quint32* now) {
    KeyFence::setEventClock([now] { return *now; });
  }
  ~EventClockScope() { KeyFence::setEventClock({}); }
  EventClockScope(const EventClockScope&) = delete;
  EventClockScope& operator=(const EventClockScope&) = delete;
};

// A key as the window system gives the window: pressed and released at `time`.
void pressOnWindow(QWidget* window, quint32 time, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, key, modifiers, text);
    event.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(window->windowHandle(), &event);
  }
}

// A key pressed at `time` that the window, busy, delivers to `target` only later.
void queueKey(QWidget* target, quint32 time, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
  for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
    auto* event = new QKeyEvent(type, key, modifiers, text);
    event->setTimestamp(time);
    QCoreApplication::postEvent(target, event);
  }
}

// With a screen reader the bridge holds every key while it asks the reader, and hands it back
// later, after the loop has turned many times. The keys pressed while the sync's overlay stood
// still do nothing once it went, Ctrl+N among them; those pressed after it went act.
TEST_F(DesktopActivationOverlayTest, KeysTheBridgeHandsBackLateActByWhenTheyWerePressed) {
  quint32 now = 5000;
  const EventClockScope clock(&now);
  HeldByTheBridge bridge;
  QLineEdit* field = nullptr;
  DesktopActivationOverlay* overlay = nullptr;
  std::tie(field, overlay) = fieldUnderSyncOverlay();
  pressOnWindow(&window_, 4900, Qt::Key_N, Qt::ControlModifier, QString());
  pressOnWindow(&window_, 4910, Qt::Key_1, Qt::NoModifier, "1");
  pressOnWindow(&window_, 4920, Qt::Key_2, Qt::NoModifier, "2");
  endSync(overlay);
  for (int turn = 0; turn < 2 * KeyFence::kQuietTurns; ++turn) nextTurn();
  ASSERT_EQ(QApplication::focusWidget(), field);
  bridge.handBack();
  nextTurn();
  EXPECT_TRUE(appShortcuts_.isEmpty());
  EXPECT_EQ(field->text(), "");

  now = 6000;
  pressOnWindow(&window_, 5010, Qt::Key_5, Qt::NoModifier, "5");
  pressOnWindow(&window_, 5020, Qt::Key_N, Qt::ControlModifier, QString());
  bridge.handBack();
  nextTurn();
  EXPECT_EQ(field->text(), "5");
  EXPECT_EQ(appShortcuts_, QList<ShortcutAction>{ShortcutAction::newExpense});
}

// The window delivers in one busy turn right after the overlay went a key pressed before it went
// and keys pressed after: only those pressed after act.
TEST_F(DesktopActivationOverlayTest, KeysPressedJustAfterTheOverlayWentActInTheBusyTurnThatFollows) {
  quint32 now = 5000;
  const EventClockScope clock(&now);
  QLineEdit* field = nullptr;
  DesktopActivationOverlay* overlay = nullptr;
  std::tie(field, overlay) = fieldUnderSyncOverlay();
  queueKey(field, 4990, Qt::Key_1, Qt::NoModifier, "1");
  endSync(overlay);
  queueKey(field, 5010, Qt::Key_2, Qt::NoModifier, "2");
  queueKey(field, 5020, Qt::Key_N, Qt::ControlModifier, QString());
  nextTurn();
  EXPECT_EQ(field->text(), "2");
  EXPECT_EQ(appShortcuts_, QList<ShortcutAction>{ShortcutAction::newExpense});
}

TEST_F(DesktopActivationOverlayTest, APairingCodeTakesTheFocusAndIsSaidCharacterByCharacter) {
  using namespace desktop_session;
  setLanguage(QLocale::English);
  auto* overlay = makeOverlay();
  showActive(&window_);
  session_->setState(NeedsActivation{});
  nextTurn();
  EXPECT_EQ(QApplication::focusWidget(), overlay);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(overlay)->text(QAccessible::Name),
            "Authenticate from your mobile app");

  overlay->findChild<QPushButton*>("connectPcButton")->setFocus();
  session_->setState(WaitingForApproval{"XYZ789", now_.addSecs(100)});
  nextTurn();
  QWidget* code = overlay->findChild<QWidget*>("pairingCode");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), code);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(code);
  EXPECT_EQ(face->text(QAccessible::Name), "PIN code: X Y Z 7 8 9");
  EXPECT_TRUE(face->state().focused);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(overlay->findChild<QWidget*>("pairingCountdown"))
                ->text(QAccessible::Name),
            "Time left: 1 minute 40 seconds");
}

// Each state of the overlay walked with the keyboard as a new user would: every stop is shown,
// named and shows the focus, in reading order.
TEST_F(DesktopActivationOverlayTest, TheKeyboardReachesEveryControlOfEachState) {
  using namespace desktop_session;
  AppTheme::apply(AppTheme::lightTheme());
  auto* overlay = makeOverlay();
  showActive(&window_);
  const std::vector<DesktopSessionUiState> states = {NeedsActivation{}, WaitingForApproval{"XYZ789", now_.addSecs(100)},
                                                     activeFor(600), Error{"failed"}};
  for (const DesktopSessionUiState& state : states) {
    session_->setState(state);
    nextTurn();
    const TabWalk walk = walkTabChain(overlay);
    EXPECT_EQ(walk.faults.join("\n").toStdString(), "") << toString(state).toStdString();
  }
}

}  // namespace
}  // namespace brumelo::test
