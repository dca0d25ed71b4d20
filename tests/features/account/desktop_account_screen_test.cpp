// The account screen over an account the test sets: what a linked account shows (name, picture,
// provider) and shows as typed, the unlink question that starts the sign-out and closes at once,
// the sign-in buttons; Tab and its looks in every language, theme and size.
#include "features/account/presentation/desktop_account_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/providers/one_shot.h"
#include "features/account/data/auth_repository.h"
#include "features/account/presentation/account_avatar.h"
#include "features/account/presentation/account_view_model.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "support/event_loop.h"
#include "support/layout_fit.h"
#include "support/look_checks.h"
#include "support/tab_chain.h"
#include "theme/app_theme.h"
#include "widgets/elided_label.h"
#include "widgets/entry_dialog.h"

namespace brumelo::test {
namespace {

// The client's side of the account, set by the test: the signed-in user and its events.
class HeldAuth : public AuthRepository {
 public:
  // The static dependencies() can be called here, before the members of this object exist. It
  // fills in only the clock; the members of Dependencies it does not name keep their defaults.
  HeldAuth() : AuthRepository(dependencies()) {}

  std::optional<AuthUser> currentUser() const override { return user; }
  void onAuthStateChange(const QObject* context, std::function<void(const AuthState&)> listener) const override {
    QObject::connect(context, &QObject::destroyed, [this] { listener_ = nullptr; });
    listener_ = std::move(listener);
  }
  // Both sign-ins record their call and end at once with false, leaving user as it was and sending
  // no event. A test that wants a signed-in user calls setUser() itself.
  QCoro::Task<bool> signInWithGoogle() override {
    calls << "google";
    co_return false;
  }
  QCoro::Task<bool> signInWithKakao() override {
    calls << "kakao";
    co_return false;
  }
  // Stays suspended until the test resolves pendingSignOut, so the screen can be checked while a
  // sign-out is still running. The resolved value is ignored: the result is a success either way.
  // Neither user nor the listener is touched, so what the screen shows afterwards follows from the
  // returned result, not from an event.
  QCoro::Task<Result<Unit>> signOut() override {
    calls << "signOut";
    co_await awaitOneShot(pendingSignOut);
    co_return Result<Unit>::success(Unit{});
  }

  // Changes the account while a screen is open. The user is stored before the listener runs, so a
  // listener that asks currentUser() gets the new one. With no listener registered, only the
  // stored user changes.
  void setUser(std::optional<AuthUser> next, AuthChangeEvent event) {
    user = std::move(next);
    if (listener_) listener_(AuthState{event, std::nullopt});
  }

  static Dependencies dependencies() {
    Dependencies d;
    d.clock = [] { return QDateTime::currentDateTimeUtc(); };
    return d;
  }

  // Tests also assign this directly before open(), which gives the screen a starting account
  // without any event.
  std::optional<AuthUser> user;
  QStringList calls;
  std::shared_ptr<OneShot<bool>> pendingSignOut = std::make_shared<OneShot<bool>>();

 private:
  // Mutable because onAuthStateChange() is const in the interface. One listener is held at a time:
  // a new registration replaces the one before.
  mutable std::function<void(const AuthState&)> listener_;
};

// The provider goes into the app metadata and the name and picture into the user metadata, the two
// places a case varies. The id is the same for every user made here.
AuthUser userOf(const QString& email, const QJsonObject& metadata, const QString& provider) {
  return AuthUser{.id = QStringLiteral("user-1"),
                  .email = email,
                  .appMetadata = QJsonObject{{"provider", provider}},
                  .userMetadata = metadata,
                  .raw = {}};
}

class DesktopAccountScreenTest : public ::testing::Test {
 protected:
  DesktopAccountScreenTest() {
    window_.resize(960, 640);
    window_.setLocale(QLocale(QLocale::English));
    window_.show();
  }
  // The theme is set for the whole application and the looks test ends on the dark one, so the
  // light theme is put back for the tests that follow.
  ~DesktopAccountScreenTest() override {
    delete screen_;
    AppTheme::apply(AppTheme::lightTheme());
  }

  // Builds a new view model and screen over the present auth_->user and window locale, so set
  // both, and the window size, before calling. The earlier screen is deleted first; on the first
  // call the pointer is null and the delete does nothing. Pointers to widgets of the earlier
  // screen are dangling afterwards.
  DesktopAccountScreen* open() {
    delete screen_;
    model_ = std::make_shared<AccountViewModel>(
        AccountDependencies{.auth = auth_, .deviceId = [] { return QStringLiteral("device-1"); }});
    screen_ = new DesktopAccountScreen(
        model_, [] {}, &window_);
    screen_->setGeometry(window_.rect());
    screen_->show();
    nextTurn();
    return screen_;
  }
  template <class W = QWidget>
  W* shown(const QString& name) const {
    // Gives null both for a widget that does not exist and for one hidden within the screen, so a
    // test need not know which way the screen leaves something out.
    W* widget = screen_->findChild<W*>(name);
    return widget != nullptr && widget->isVisibleTo(screen_) ? widget : nullptr;
  }
  // Finds a dialog as long as the object exists, even one already hidden. Tests that wait for null
  // therefore wait until it is deleted, which can take some turns of the event loop.
  EntryDialog* dialog() { return window_.findChild<EntryDialog*>(); }
  // Needs an open dialog, since dialog() is used unchecked. The text must match exactly, in the
  // language the window has.
  QPushButton* dialogButton(const QString& text) {
    for (QPushButton* button : dialog()->findChildren<QPushButton*>()) {
      if (button->text() == text) return button;
    }
    return nullptr;
  }

  std::shared_ptr<HeldAuth> auth_ = std::make_shared<HeldAuth>();
  std::shared_ptr<AccountViewModel> model_;
  QWidget window_;
  QPointer<DesktopAccountScreen> screen_;
};

TEST_F(DesktopAccountScreenTest, ALinkedAccountShowsWhatItHasAsTyped) {
  struct Case {
    QJsonObject metadata;
    QString provider;
    QLocale::Language language;
    std::optional<QString> name;  // shown
    QString tag;
  };
  // The first case has markup in the name, which must appear as literal characters. The second has
  // no metadata, so no name label may show. The third takes the name from "name" instead of
  // "full_name" and has a picture address with a file scheme, which must not be loaded as a
  // picture.
  const Case cases[] = {
      {{{"full_name", "<b>x</b>"}}, "google", QLocale::English, "<b>x</b>", "Linked with Google"},
      {{}, "kakao", QLocale::Korean, std::nullopt, "Kakao 계정으로 연동됨"},
      {{{"name", "김철수"}, {"picture", "file:///etc/passwd"}},
       "kakao",
       QLocale::Japanese,
       "김철수",
       "Kakaoアカウントで連携中"},
  };
  for (const Case& c : cases) {
    window_.setLocale(QLocale(c.language));
    auth_->user = userOf(QStringLiteral("<i>kim</i>@example.com"), c.metadata, c.provider);
    open();
    auto* name = shown<ElidedLabel>(QStringLiteral("accountName"));
    EXPECT_EQ(name != nullptr, c.name.has_value()) << c.tag.toStdString();
    if (name && c.name) {
      EXPECT_EQ(name->text(), *c.name);
    }
    EXPECT_EQ(shown<ElidedLabel>(QStringLiteral("accountEmail"))->text(), QStringLiteral("<i>kim</i>@example.com"));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("providerTag"))->text(), c.tag);
    // No picture address, or one that is not a web address: the person icon stays.
    EXPECT_FALSE(shown<AccountAvatar>(QStringLiteral("accountAvatar"))->showsPicture());
    EXPECT_NE(shown<QPushButton>(QStringLiteral("unlinkButton")), nullptr);
  }
}

TEST_F(DesktopAccountScreenTest, TheStateFollowsSignInAndSignOutMadeAnywhere) {
  open();
  EXPECT_NE(shown<QPushButton>(QStringLiteral("googleButton")), nullptr);
  // Each sign-in returns false at once, so the screen stays on its sign-in buttons and the Google
  // button has its usual text afterwards.
  shown<QPushButton>(QStringLiteral("googleButton"))->click();
  shown<QPushButton>(QStringLiteral("kakaoButton"))->click();
  EXPECT_EQ(auth_->calls, (QStringList{"google", "kakao"}));
  EXPECT_EQ(shown<QPushButton>(QStringLiteral("googleButton"))->text(), QStringLiteral("Sign in with Google"));

  // No open() here: the same screen has to change by itself when the event arrives.
  auth_->setUser(userOf(QStringLiteral("kim@example.com"), {}, "google"), AuthChangeEvent::SignedIn);
  nextTurn();
  EXPECT_NE(shown<QPushButton>(QStringLiteral("unlinkButton")), nullptr);
  auth_->setUser(std::nullopt, AuthChangeEvent::SignedOut);
  nextTurn();
  EXPECT_NE(shown<QPushButton>(QStringLiteral("kakaoButton")), nullptr);
}

TEST_F(DesktopAccountScreenTest, UnlinkingAsksFirstThenStartsTheSignOutAndClosesAtOnce) {
  auth_->user = userOf(QStringLiteral("kim@example.com"), {}, "google");
  open();
  shown<QPushButton>(QStringLiteral("unlinkButton"))->click();
  nextTurn();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->titleText(), QStringLiteral("Unlink account"));
  dialogButton(QStringLiteral("Cancel"))->click();
  // Waits for the first dialog to be deleted, otherwise the next dialog() could find it instead of
  // the second question.
  ASSERT_TRUE(runUntil([&] { return dialog() == nullptr; }));
  EXPECT_THAT(auth_->calls, ::testing::IsEmpty());

  shown<QPushButton>(QStringLiteral("unlinkButton"))->click();
  nextTurn();
  dialogButton(QStringLiteral("Unlink account"))->click();
  // The sign-out still runs; the question is gone already.
  ASSERT_TRUE(runUntil([&] { return dialog() == nullptr; }));
  EXPECT_EQ(auth_->calls, QStringList{"signOut"});
  // The sign-out is still suspended on pendingSignOut, so the account remains shown as linked
  // until the next line resolves it.
  EXPECT_NE(shown<QPushButton>(QStringLiteral("unlinkButton")), nullptr);
  auth_->pendingSignOut->resolve(true);
  ASSERT_TRUE(runUntil([&] { return shown<QPushButton>(QStringLiteral("googleButton")) != nullptr; }));
}

TEST_F(DesktopAccountScreenTest, TabFollowsTheLayoutAndEveryLookFits) {
  // Keyboard focus moves only in an active window, so this comes before the Tab walks.
  showActive(&window_);
  open();
  TabWalk walk = walkTabChain(screen_);
  EXPECT_THAT(walk.faults, ::testing::IsEmpty());
  EXPECT_EQ(walk.names(), (QStringList{"Back", "Sign in with Google", "Sign in with Kakao"}));
  auth_->user = userOf(QStringLiteral("kim@example.com"), {{"full_name", "Kim"}}, "google");
  open();
  walk = walkTabChain(screen_);
  EXPECT_THAT(walk.faults, ::testing::IsEmpty());
  EXPECT_EQ(walk.names(), (QStringList{"Back", "Unlink account"}));

  struct LookCase {
    QString name;
    std::optional<AuthUser> user;
    bool askUnlink;
  };
  const LookCase looks[] = {
      {"not_linked", std::nullopt, false},
      {"linked",
       userOf(QStringLiteral("kim.cheolsu.long.address@example.com"), {{"full_name", "김철수 Kim Cheolsu"}}, "kakao"),
       false},
      {"linked_no_name", userOf(QStringLiteral("kim@example.com"), {}, "google"), false},
      {"unlink_dialog", userOf(QStringLiteral("kim@example.com"), {{"full_name", "Kim"}}, "google"), true},
  };
  // Two sizes, two themes, three languages and four looks make 48 screens. Each is opened anew
  // after size, theme and locale are set.
  for (const QSize size : {BrumeloDesktopApp::kMinimumSize, QSize(1600, 1000)}) {
    window_.resize(size);
    for (const bool dark : {false, true}) {
      AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
      for (const QLocale::Language language : {QLocale::Korean, QLocale::Japanese, QLocale::English}) {
        window_.setLocale(QLocale(language));
        for (const LookCase& look : looks) {
          auth_->user = look.user;
          open();
          if (look.askUnlink) {
            screen_->askUnlink();
            nextTurn();
          }
          // The first arg() fills %1 to %3 in one pass, the next two the width and height: the
          // linked look in Korean, dark and large gives "account_linked_ko_dark_1600x1000".
          const QString name = QStringLiteral("account_%1_%2_%3_%4x%5")
                                   .arg(look.name, QLocale(language).bcp47Name(), dark ? "dark" : "light")
                                   .arg(size.width())
                                   .arg(size.height());
          // The faults are joined and compared with an empty text so that a failure prints what
          // does not fit, along with the screenshot's name.
          EXPECT_EQ(squeezedOrOverlapping(&window_).join(" | ").toStdString(), "") << name.toStdString();
          EXPECT_EQ(emptyOrCut(&window_).join(" | ").toStdString(), "") << name.toStdString();
          saveScreenshot(&window_, name);
          if (look.askUnlink) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog(), &escape);
            // Escape may leave the dialog object alive until a later turn. Deleting what remains
            // keeps it from covering the next look; findChildren() returns its own list, so
            // deleting during the loop does not disturb it.
            for (EntryDialog* left : window_.findChildren<EntryDialog*>()) delete left;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace brumelo::test
