// The AI usage screen over scripted usage answers and a fake ad, and the server-busy dialog.
#include <QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "features/expense_entry/presentation/ai_server_busy_dialog.h"
#include "features/receipt/presentation/desktop_usage_screen.h"
#include "features/receipt/presentation/usage_cards.h"
#include "l10n/app_localizations.h"
#include "services/ad_service.h"
#include "support/event_loop.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "widgets/message_bar.h"

namespace brumelo {
namespace {

// Shows nothing and just keeps the handlers it is given. The test then plays the viewer by calling
// rewardEarned and dismissed itself, in the order it wants to try.
class FakeAd final : public RewardedAd {
 public:
  void show(Handlers shown) override { handlers = std::move(shown); }
  Handlers handlers;
};

// Takes the info by value, so the caller's copy stays without ad settings. Those settings decide
// whether the screen has a button for watching an ad.
RateLimitInfo withAds(RateLimitInfo info, int perWatch = 3) {
  info.adRewardConfig = AdRewardConfig{true, perWatch};
  return info;
}

// The usage screen in a window, its answers scripted; `gate` holds the next fetch until started.
class UsageScreenHarness {
 public:
  // Building the harness already opens the screen and makes the first fetch with the default
  // answer, so a test that sets its own answer must reload afterwards. The service lambdas capture
  // this, so the harness has to stay where it was built.
  explicit UsageScreenHarness(std::shared_ptr<AdService> ads = std::make_shared<AdService>()) {
    gate.setSingleShot(true);
    UsageScreenServices services;
    // A coroutine lambda reaches its captures through the closure object, so the stored callable
    // has to outlive a fetch that is suspended at the gate.
    services.fetchUsage = [this]() -> QCoro::Task<RateLimitInfo> {
      // Counted before the wait and before the throw, so held and failed fetches are included in
      // the number.
      ++fetches;
      if (holdFetch) co_await gate;
      // An empty answer stands for a failed request. It is read after the gate, so a test may
      // still change it while the fetch is held.
      if (!answer) throw std::runtime_error("offline");
      co_return *answer;
    };
    services.grantAdBonus = [this]() -> QCoro::Task<AdBonusGrant> {
      ++grants;
      co_return grant;
    };
    services.ads = std::move(ads);
    services.close = [this] { ++closes; };
    window.resize(960, 640);
    // The window is the parent and deletes the screen, so the raw pointer here owns nothing. No
    // layout ties their sizes together, which is why the screen is resized by hand here and again
    // in the look test.
    screen = new DesktopUsageScreen(std::move(services), &window);
    screen->resize(window.size());
    window.show();
    test::nextTurn();
  }

  template <class W = QWidget>
  W* find(const char* name) const {
    // Gives null when there is no such child, which tests use to prove that a card or button was
    // not built.
    return screen->findChild<W*>(QString::fromLatin1(name));
  }
  QString message() {
    MessageBar* bar = MessageBar::current(&window);
    // With no bar open this is an empty text, so a missing message shows up as a plain mismatch
    // instead of a crash.
    return bar ? bar->text() : QString();
  }

  QWidget window;
  DesktopUsageScreen* screen = nullptr;
  std::optional<RateLimitInfo> answer = RateLimitInfo{};
  AdBonusGrant grant;
  QTimer gate;
  bool holdFetch = false;
  int fetches = 0;
  int grants = 0;
  int closes = 0;
};

class UsageScreenTest : public ::testing::Test {
 protected:
  UsageScreenTest() { AppLocalizations::setActive(QLocale(QStringLiteral("en"))); }
  test::ScopedAppLanguage language_;
};

TEST(UsagePeriodTest, ProgressIsUsedOverLimitAndBonusWithinZeroToOne) {
  struct Case {
    int used, base, bonus;
    double progress;
  };
  // In order: 1 of 2 is 0.5; 6 of 2 + 3 would be 1.2 and is held at 1; a limit of zero gives 0
  // instead of dividing by it; a negative use is raised to 0.
  for (const Case c : {Case{1, 2, 0, 0.5}, Case{6, 2, 3, 1.0}, Case{3, 0, 0, 0.0}, Case{-1, 2, 0, 0.0}}) {
    UsagePeriod period;
    period.used = c.used;
    period.baseLimit = c.base;
    period.bonus = c.bonus;
    EXPECT_DOUBLE_EQ(period.progress(), c.progress) << c.used << "/" << c.base << "+" << c.bonus;
  }
}

TEST_F(UsageScreenTest, CardsShowTheQuotaRedOnceNothingIsLeft) {
  UsageScreenHarness app;
  // The day's limit of 2 is used up with no bonus, so its card turns red and names a plain total.
  // The month has a bonus of 3 on a base of 30, so its text names the two parts.
  app.answer = RateLimitInfo{2, 2, 0, 7, 30, 5, 0, 3, std::nullopt, true};
  // The opening fetch has already used the default answer, so the new figures reach the cards only
  // through this reload.
  QTest::keyClick(app.screen, Qt::Key_F5);
  ASSERT_TRUE(test::runUntil([&] { return !app.screen->isLoading(); }));

  auto* today = app.find<UsageCard>("todayCard");
  auto* month = app.find<UsageCard>("monthCard");
  ASSERT_TRUE(today && month);
  EXPECT_EQ(today->barColor(), usageColors::red());
  EXPECT_EQ(month->barColor(), usageColors::purple());
  EXPECT_EQ(today->findChild<QLabel*>("remainingBadge")->text(), "0 remaining");
  EXPECT_EQ(today->findChild<QLabel*>("limitText")->text(), "Total 2");
  EXPECT_EQ(month->findChild<QLabel*>("limitText")->text(), "Base 30 + Bonus 3");
  // No ad settings: no bonus card, no button.
  EXPECT_EQ(app.find("bonusInfoCard"), nullptr);
  EXPECT_EQ(app.find("watchAdButton"), nullptr);
}

TEST_F(UsageScreenTest, RefreshShowsTheProgressUntilTheAnswerAndAFailureKeepsTheFigures) {
  UsageScreenHarness app;
  EXPECT_EQ(app.fetches, 1);  // loaded on opening
  app.answer = withAds(RateLimitInfo{});
  app.holdFetch = true;
  // The timer has to be running before the fetch reaches it, so it is started ahead of the click.
  app.gate.start(std::chrono::hours(1));  // released below
  app.find<QPushButton>("refreshButton")->click();
  test::nextTurn();
  EXPECT_TRUE(app.screen->isLoading());
  EXPECT_EQ(app.screen->findChild<QStackedWidget*>()->currentIndex(), 0);  // the progress view alone
  // Restarting the same timer at zero lets it fire on the next pass of the event loop, which
  // resumes the fetch waiting on it.
  app.gate.start(0);
  ASSERT_TRUE(test::runUntil([&] { return !app.screen->isLoading(); }));
  EXPECT_NE(app.find("watchAdButton"), nullptr);

  app.holdFetch = false;
  app.answer.reset();  // the fetch throws
  QTest::keyClick(app.screen, Qt::Key_F5);
  ASSERT_TRUE(test::runUntil([&] { return !app.screen->isLoading(); }));
  // One fetch on opening, one from the button and one from F5; the failed one counts too.
  EXPECT_EQ(app.fetches, 3);
  ASSERT_TRUE(app.screen->usage());
  // The opening answer had no ad settings and the second one did, so finding them here shows that
  // the latest good figures were kept, not the first ones.
  EXPECT_TRUE(app.screen->usage()->adRewardConfig);  // the figures before the failure stay

  QTest::keyClick(app.screen, Qt::Key_Escape);
  EXPECT_EQ(app.closes, 1);
}

TEST_F(UsageScreenTest, WatchingAnAdOnThisPlatformOnlySaysItIsLoading) {
  UsageScreenHarness app;
  app.answer = withAds(RateLimitInfo{});
  QTest::keyClick(app.screen, Qt::Key_F5);
  ASSERT_TRUE(test::runUntil([&] { return !app.screen->isLoading(); }));
  // The second tap must behave like the first. A loading state left behind by the first would
  // block the button and show up here.
  for (int tap = 0; tap < 2; ++tap) {
    app.find<QPushButton>("watchAdButton")->click();
    test::nextTurn();
    EXPECT_EQ(app.message(), "Loading ad. Please try again shortly.");
    EXPECT_FALSE(app.screen->isAdLoading());
  }
  EXPECT_EQ(app.grants, 0);
}

TEST_F(UsageScreenTest, ARewardClaimsTheBonusAndShowsTheNewUsage) {
  auto ad = std::make_shared<FakeAd>();
  // The factory hands out the same fake each time, so the test keeps a hold on the ad the service
  // shows and can call its handlers.
  auto ads = std::make_shared<AdService>([ad] { return ad; });
  // Loaded before the screen opens, so that the first tap finds an ad ready to show.
  ads->loadRewardedAd();
  UsageScreenHarness app(ads);
  app.answer = withAds(RateLimitInfo{});
  QTest::keyClick(app.screen, Qt::Key_F5);
  ASSERT_TRUE(test::runUntil([&] { return !app.screen->isLoading(); }));

  struct Case {
    bool success;
    const char* message;
  };
  // The same path is taken twice, once with a granted and once with a refused claim, and the
  // second round also shows that the button works again after the first.
  for (const Case c : {Case{true, "+3 uses charged!"}, Case{false, "Bonus recharge failed. Please try again."}}) {
    RateLimitInfo after = withAds(RateLimitInfo{});
    after.dailyAdBonus = c.success ? 3 : 0;
    app.grant = AdBonusGrant{c.success ? 3 : 0, c.success, after};
    app.find<QPushButton>("watchAdButton")->click();
    test::nextTurn();
    // While the ad is open the button is disabled, so a second tap cannot start another ad or
    // claim.
    EXPECT_TRUE(app.screen->isAdLoading());
    EXPECT_FALSE(app.find<QPushButton>("watchAdButton")->isEnabled());
    // The handlers are those passed by the tap just made. The reward comes before the dismissal,
    // as for a viewer who watches to the end, and the claim then runs on its own, hence the wait
    // for the loading state to clear.
    ad->handlers.rewardEarned();
    ad->handlers.dismissed();
    ASSERT_TRUE(test::runUntil([&] { return !app.screen->isAdLoading(); }));
    EXPECT_EQ(app.message(), c.message);
    // The refused round takes the day's bonus from 3 back to 0, so figures left over from the
    // first round would be noticed.
    EXPECT_EQ(app.screen->usage(), after);  // replaced whatever the answer said
  }
  // A refused claim was still sent, so both rounds count.
  EXPECT_EQ(app.grants, 2);

  // Closed early: no claim, the button is back.
  app.find<QPushButton>("watchAdButton")->click();
  test::nextTurn();
  ad->handlers.dismissed();
  EXPECT_FALSE(app.screen->isAdLoading());
  EXPECT_TRUE(app.find<QPushButton>("watchAdButton")->isEnabled());
  EXPECT_EQ(app.grants, 2);
}

TEST_F(UsageScreenTest, TabWalksTheBarAndTheAdButton) {
  UsageScreenHarness app;
  app.answer = withAds(RateLimitInfo{});
  QTest::keyClick(app.screen, Qt::Key_F5);
  ASSERT_TRUE(test::runUntil([&] { return !app.screen->isLoading(); }));
  // The window is activated first because Tab moves the focus only within an active window.
  app.window.activateWindow();
  const test::TabWalk walk = test::walkTabChain(app.screen);
  EXPECT_EQ(walk.faults.join(" | ").toStdString(), "");
  EXPECT_EQ(walk.names(), (QStringList{"Back", "Refresh", "Watch ad to recharge"}));
}

TEST_F(UsageScreenTest, TheBusyDialogClosesOnlyByItsButtons) {
  QWidget window;
  window.resize(960, 640);
  window.show();
  for (const bool retry : {true, false}) {
    // Starts empty so that a dialog which gave no answer differs from one answered with false.
    std::optional<bool> answer;
    test::runUntilFinished([&]() -> QCoro::Task<> {
      // Queued before the dialog is shown, because the coroutine then waits at co_await until a
      // button is pressed. The callback runs from the event loop during that wait and does the
      // pressing.
      QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<AiServerBusyDialog*>();
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));  // beside the card
        EXPECT_TRUE(dialog->isVisible());
        // The retry button must answer true and the proceed button false, which is what the
        // comparison with the loop variable checks.
        dialog->findChild<QPushButton*>(retry ? "retryButton" : "proceedButton")->click();
      });
      answer = co_await AiServerBusyDialog::show(&window);
    });
    EXPECT_EQ(answer, retry);
  }
}

// ---- looks ----

struct UsageLook : test::LookCase {
  const char* name;
  RateLimitInfo usage;
  bool known = true;
};

class UsageScreenLookTest : public test::ThemedLookTest<UsageLook> {
 protected:
  test::ScopedAppLanguage language_;
};

TEST_P(UsageScreenLookTest, RendersItsCardsWithTheirTexts) {
  AppLocalizations::setActive(QLocale(GetParam().language));
  UsageScreenHarness app;
  app.answer = GetParam().known ? std::optional(GetParam().usage) : std::nullopt;
  QTest::keyClick(app.screen, Qt::Key_F5);
  ASSERT_TRUE(test::runUntil([&] { return !app.screen->isLoading(); }));
  // The texts are checked at a small and a large size, since a translation that fits the wide
  // window may still be cut in the narrow one.
  for (const QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
    app.window.resize(size);
    app.screen->resize(size);
    test::nextTurn();
    EXPECT_EQ(test::emptyOrCut(&app.window).join(" | ").toStdString(), "");
    test::saveScreenshot(&app.window, QStringLiteral("usage_%1_%2_%3x%4")
                                          .arg(GetParam().name, test::lookCaseName(GetParam()))
                                          .arg(size.width())
                                          .arg(size.height()));
  }
  // The busy dialog does not depend on the usage figures, so one of the three states is enough to
  // render it once for each language and theme.
  if (QString::fromLatin1(GetParam().name) != QLatin1String("unknown")) return;
  auto* dialog = new AiServerBusyDialog(&app.window);
  dialog->open();
  test::nextTurn();
  EXPECT_EQ(test::emptyOrCut(&app.window).join(" | ").toStdString(), "");
  test::saveScreenshot(&app.window, QStringLiteral("busy_dialog_%1").arg(test::lookCaseName(GetParam())));
  dialog->findChild<QPushButton*>("retryButton")->click();
  test::nextTurn();
}

std::vector<UsageLook> usageLooks() {
  std::vector<UsageLook> looks;
  const RateLimitInfo usedUp{2, 2, 0, 12, 30, 18, 0, 0, std::nullopt, true};
  const RateLimitInfo ads = withAds(RateLimitInfo{4, 2, 1, 9, 30, 24, 3, 6, std::nullopt, true});
  // Three languages, two themes and three states give 18 cases.
  for (const char* language : {"ko", "ja", "en"}) {
    for (const bool dark : {false, true}) {
      looks.push_back({{language, dark}, "unknown", RateLimitInfo{}, false});
      looks.push_back({{language, dark}, "used_up", usedUp, true});
      looks.push_back({{language, dark}, "ads", ads, true});
    }
  }
  return looks;
}

INSTANTIATE_TEST_SUITE_P(LanguagesThemesAndStates, UsageScreenLookTest, ::testing::ValuesIn(usageLooks()),
                         [](const ::testing::TestParamInfo<UsageLook>& look) {
                           // GoogleTest needs a unique name made of letters, digits and
                           // underscores for each case. The state's name alone repeats across
                           // languages and themes, so the case's own name is added.
                           return QString::fromLatin1(look.param.name).toStdString() + "_" +
                                  test::lookCaseName(look.param).toStdString();
                         });

}  // namespace
}  // namespace brumelo
