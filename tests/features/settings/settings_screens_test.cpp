// The settings pages over a fresh world: the currency tiles and their confirmation, the budget
// recommendation switch, the app information with a held or failing version query and the
// privacy address, the help rows; Tab and renders of each page in every language and theme.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QCoroTimer>

#include "core/currency/currency_providers.h"
#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/platform/platform_interfaces.h"
#include "core/async.h"
#include "features/account/presentation/brand_marks.h"
#include "features/budget/domain/smart_budget_recommendation_service.h"
#include "features/settings/data/package_info.h"
#include "features/settings/presentation/currency_settings_model.h"
#include "features/settings/presentation/currency_tile.h"
#include "features/settings/presentation/desktop_app_info_screen.h"
#include "features/settings/presentation/desktop_currency_settings_screen.h"
#include "features/settings/presentation/desktop_display_settings_screen.h"
#include "features/settings/presentation/desktop_help_screen.h"
#include "features/settings/presentation/display_settings_model.h"
#include "features/settings/presentation/licence_dialog.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/look_case.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/tab_chain.h"
#include "widgets/click_card.h"
#include "widgets/entry_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/toggle_switch.h"

namespace brumelo {
namespace {

// Sends the key straight to the widget, so it works whichever widget has the focus. sendEvent
// delivers before it returns, which is why the event may live on the stack.
void pressEscape(QWidget* target) {
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Keeps the addresses in place of opening them and reports success, so a test can count what the
// page asked for.
class RecordingLauncher : public UrlLauncher {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url;
    return true;
  }
  QList<QUrl> opened;
};

// Holds one top-level window in which the pages are shown, over a ledger world whose preferences
// lie in a temporary folder. Tests build a page with show(), act on it, let the event loop turn
// and then read the widgets, the store or the container.
class SettingsScreensTest : public test::LedgerTest {
 protected:
  SettingsScreensTest() {
    // Set before any page is built; the tests look up buttons by their English text unless they
    // switch the language themselves.
    AppLocalizations::setActive(QLocale(QStringLiteral("en")));
    window.resize(960, 640);
    window.show();
    restart();
  }
  ~SettingsScreensTest() override { window.hide(); }

  // A new world over the preference store at `path` (by default one in the test's folder).
  void restart(const QString& path = {}) {
    // A new store object each time, so whatever a test reads after a restart on the same path has
    // come from the file.
    prefs = std::make_shared<PreferenceStore>(path.isEmpty() ? QDir(folder.path()).filePath("prefs.json") : path);
    // The override goes in while the world is being rebuilt, so that its models read this store.
    // Delete a page of the old world before calling this.
    resetLedger({sharedPreferencesProvider.overrideWithValue(prefs)});
  }

  // The window becomes the owner of the page, so a test may delete it early or leave it to the
  // window. setParent() hides a widget, hence the show() after it. The final turn lets queued work
  // run before the test looks at the page.
  template <class Screen>
  Screen* show(Screen* screen) {
    screen->setParent(&window);
    screen->resize(window.size());
    screen->show();
    test::nextTurn();
    return screen;
  }

  // Empty while no message bar is up, so tests can poll it to learn that an action has finished.
  QString message() {
    MessageBar* bar = MessageBar::current(&window);
    return bar ? bar->text() : QString();
  }

  // Matches the visible text, so the caller passes it in the active language. The result is null
  // without a dialog or such a button; assert on it before clicking when the dialog itself is in
  // question. The licence dialog is found this way too.
  QPushButton* dialogButton(const QString& text) {
    auto* dialog = window.findChild<EntryDialog*>();
    if (!dialog) return nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == text) return button;
    }
    return nullptr;
  }

  DesktopCurrencySettingsScreen* currencyScreen() {
    return show(new DesktopCurrencySettingsScreen(std::make_shared<CurrencySettingsModel>(container()), [] {}));
  }

  // Reads the store and not the currency provider, to show what was kept and not just what is
  // displayed. Empty if nothing was stored.
  QString storedCurrency() { return prefs->getString(QStringLiteral("selected_currency")).value_or(QString()); }

  test::ScopedAppLanguage language;
  QTemporaryDir folder;
  std::shared_ptr<PreferenceStore> prefs;
  // Declared last and so destroyed first: the pages it owns go while the store, the folder and the
  // base class's world still exist.
  QWidget window;
};

TEST_F(SettingsScreensTest, TheSelectedTileAsksNothingAndCancelOrClosingStoresNothing) {
  prefs->setString(QStringLiteral("selected_currency"), QStringLiteral("KRW"));
  DesktopCurrencySettingsScreen* screen = currencyScreen();
  // changeCurrency() waits for the dialog's answer, so it is started here without waiting for its
  // end; the next turn would bring up a dialog if there were one.
  runGuarded(screen->changeCurrency(QStringLiteral("KRW")));
  test::nextTurn();
  EXPECT_EQ(window.findChild<EntryDialog*>(), nullptr);
  // The answers are functions because the dialog does not exist yet; each looks it up when called.
  // The second clicks at (2, 2), in the corner of the dialog widget, which closes it without a
  // choice.
  for (const auto& answer : std::vector<std::function<void()>>{
           [this] { dialogButton(QStringLiteral("Cancel"))->click(); },
           [this] { QTest::mouseClick(window.findChild<EntryDialog*>(), Qt::LeftButton, {}, QPoint(2, 2)); }}) {
    runGuarded(screen->changeCurrency(QStringLiteral("USD")));
    test::nextTurn();
    ASSERT_NE(dialogButton(QStringLiteral("Change Currency")), nullptr);
    answer();
    // Waiting for the old dialog to go keeps the next round from finding it in place of its own.
    ASSERT_TRUE(test::runUntil([&] { return window.findChild<EntryDialog*>() == nullptr; }));
    EXPECT_EQ(storedCurrency(), QStringLiteral("KRW"));
  }
  EXPECT_TRUE(screen->findChild<CurrencyTile*>(QStringLiteral("currencyTileKRW"))->isSelected());
}

TEST_F(SettingsScreensTest, AConfirmedChangeShowsEveryAmountInTheNewCurrency) {
  prefs->setString(QStringLiteral("selected_currency"), QStringLiteral("KRW"));
  DesktopCurrencySettingsScreen* screen = currencyScreen();
  screen->findChild<CurrencyTile*>(QStringLiteral("currencyTileUSD"))->click();
  test::nextTurn();
  dialogButton(QStringLiteral("Change Currency"))->click();
  // The change runs on after the click; the message marks its end, so the checks below must come
  // after this wait.
  ASSERT_TRUE(test::runUntil([&] { return !message().isEmpty(); }));
  EXPECT_EQ(message(), QStringLiteral("Currency changed successfully."));
  EXPECT_EQ(storedCurrency(), QStringLiteral("USD"));
  // Only the symbol and format change; the number is not converted, so 15000 stays 15,000.
  EXPECT_EQ(container().read(currencyFormatterProvider).format(15000), QStringLiteral("$15,000"));
  EXPECT_TRUE(screen->findChild<CurrencyTile*>(QStringLiteral("currencyTileUSD"))->isSelected());
  EXPECT_FALSE(screen->findChild<CurrencyTile*>(QStringLiteral("currencyTileKRW"))->isSelected());
  EXPECT_FALSE(screen->isBusy());
}

TEST_F(SettingsScreensTest, AFailingStoreSaysFailedInEveryLanguageAndKeepsTheCurrency) {
  // A store whose folder is a file cannot be written, even by root.
  QFile blocker(QDir(folder.path()).filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The path leads through the blocker file as if it were a folder, so storing a preference has to
  // fail.
  restart(QDir(folder.path()).filePath("blocker/prefs.json"));
  // Switched after the restart but before the page is built, so its dialog comes up in Japanese.
  AppLocalizations::setActive(QLocale(QStringLiteral("ja")));
  DesktopCurrencySettingsScreen* screen = currencyScreen();
  const QString before = container().read(currencyConfigProvider).code();
  // Picks a currency that is not the current one, since choosing the selected one opens no dialog.
  const QString other = before == QLatin1String("USD") ? QStringLiteral("JPY") : QStringLiteral("USD");
  runGuarded(screen->changeCurrency(other));
  test::nextTurn();
  dialogButton(QStringLiteral("通貨変更"))->click();
  ASSERT_TRUE(test::runUntil([&] { return !message().isEmpty(); }));
  // The page is Japanese, yet the message keeps its English beginning.
  EXPECT_THAT(message().toStdString(), ::testing::StartsWith("Failed: "));
  // The provider must still give the old currency, so a failed write does not leave the app
  // showing one that was never stored.
  EXPECT_EQ(container().read(currencyConfigProvider).code(), before);
  EXPECT_FALSE(screen->isBusy());
}

TEST_F(SettingsScreensTest, TheRecommendationSwitchIsOnAtFirstAndKeepsWhatIsStored) {
  // Asks for the container at each call, so the second use builds its page over the restarted
  // world.
  auto open = [this] {
    return show(new DesktopDisplaySettingsScreen(std::make_shared<DisplaySettingsModel>(container()), [] {}));
  };
  DesktopDisplaySettingsScreen* screen = open();
  ASSERT_NE(screen->recommendationSwitch(), nullptr);
  EXPECT_TRUE(screen->recommendationSwitch()->isChecked());
  screen->recommendationSwitch()->click();
  EXPECT_EQ(prefs->getBool(QStringLiteral("budget_recommendation_enabled")), false);
  // The page goes before the restart replaces the world its model was built on.
  delete screen;
  // The same file under a new store: the second page can see the switch as off only if the click
  // was written out.
  restart(prefs->filePath());
  EXPECT_FALSE(open()->recommendationSwitch()->isChecked());
}

TEST_F(SettingsScreensTest, WithoutARecommendationServiceOnlyTheHeaderShows) {
  // Overrides the provider with a null service. The store is passed again because resetLedger()
  // builds a new world without the earlier overrides.
  resetLedger(
      {sharedPreferencesProvider.overrideWithValue(prefs), smartBudgetRecommendationServiceProvider.overrideWithValue(
                                                               std::shared_ptr<SmartBudgetRecommendationService>())});
  DesktopDisplaySettingsScreen* screen =
      show(new DesktopDisplaySettingsScreen(std::make_shared<DisplaySettingsModel>(container()), [] {}));
  EXPECT_EQ(screen->recommendationSwitch(), nullptr);
  EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("recommendationCard")), nullptr);
}

TEST_F(SettingsScreensTest, TheVersionShowsADashUntilItArrivesAndAfterAFailure) {
  auto launcher = std::make_shared<RecordingLauncher>();
  // The query captures these flags by reference. `release` holds it open, `fail` picks its
  // outcome, and `answered` tells the test that it got past the hold. Each page is deleted within
  // its round, while the flags are still alive.
  bool release = false;
  bool fail = false;
  bool answered = false;
  AppInfoDependencies dependencies{.packageInfo = [&]() -> QCoro::Task<PackageInfo> {
                                     while (!release) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                                     // Set before the throw, so the failing round is signalled as
                                     // well.
                                     answered = true;
                                     if (fail) throw AppException(QStringLiteral("no package information"));
                                     co_return builtPackageInfo();
                                   },
                                   .urlLauncher = launcher,
                                   .privacyPolicy = QUrl(QStringLiteral("https://brumelo.app/privacy")),
                                   .appIcon = {}};
  for (const bool failing : {false, true}) {
    fail = failing;
    release = false;
    answered = false;
    DesktopAppInfoScreen* screen = show(new DesktopAppInfoScreen(dependencies, [] {}));
    // The query is still held here, so the dash stands for a version not yet known.
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("versionValue"))->text(), QStringLiteral("-"));
    // Opened while the query is pending, to show that the licence dialog copes without a version
    // too.
    screen->openLicences();
    test::nextTurn();
    auto* licence = window.findChild<LicenceDialog*>();
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->findChild<QLabel*>(QStringLiteral("licenceVersion"))->text(), QStringLiteral("-"));
    licence->close();
    release = true;
    const QString expected = failing ? QStringLiteral("-") : builtPackageInfo().version;
    ASSERT_TRUE(test::waitUntil([&] { return answered; }));
    // `answered` is set before the query hands over its result, so the page needs another turn to
    // take it in.
    test::nextTurn();
    EXPECT_EQ(screen->shownVersion(), expected);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("versionValue"))->text(), expected);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("buildValue"))->text(),
              failing ? QStringLiteral("-") : builtPackageInfo().buildNumber);
    delete screen;
  }
  // Fixed here on purpose, while the loop compares only with whatever the build reports; a new
  // version or build number has to be entered here too.
  EXPECT_EQ(builtPackageInfo().version, QStringLiteral("1.2.5"));
  EXPECT_EQ(builtPackageInfo().buildNumber, QStringLiteral("98"));
}

// The licence page carries what a distribution must: each component's notice and the full
// licences they refer to, in a named view that Tab reaches and the keys scroll.
TEST_F(SettingsScreensTest, TheLicencePageShowsTheLicenceTextsInAViewTheKeysScroll) {
  DesktopAppInfoScreen* screen = show(new DesktopAppInfoScreen(
      {.packageInfo = builtPackageInfoQuery(), .urlLauncher = nullptr, .privacyPolicy = {}, .appIcon = {}}, [] {}));
  screen->openLicences();
  test::nextTurn();
  auto* licence = window.findChild<LicenceDialog*>();
  ASSERT_NE(licence, nullptr);
  QPlainTextEdit* text = licence->textView();
  const QString document = text->toPlainText();
  // The line break and the spaces are part of the match, so a licence text that has been reflowed
  // or lost its layout fails as well.
  for (const char* expected :
       {"Qt Charts — GPL-3.0", "QCoro — MIT", "Copyright: 2016-2022 The Qt Company Ltd.",
        "GNU LESSER GENERAL PUBLIC LICENSE\n                       Version 3",
        "GNU GENERAL PUBLIC LICENSE\n                       Version 3",
        "Permission is hereby granted, free of charge", "Apache License\n                           Version 2.0",
        "SIL OPEN FONT LICENSE", "Kentaro Fukuchi", "Mozilla Public License Version 2.0"}) {
    EXPECT_TRUE(document.contains(QString::fromUtf8(expected))) << expected;
  }
  // The name a screen reader announces for the text view.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name), "Full licence texts");

  // Tab from the close button reaches the text; Page Down and Ctrl+End scroll it.
  QPushButton* close = dialogButton("Close");
  ASSERT_NE(close, nullptr);
  close->setFocus();
  // At most five Tabs, so a chain that misses the text ends in the failed assertion below and not
  // in an endless loop. The focus widget is asked anew each time because each Tab moves it.
  for (int i = 0; i < 5 && !text->hasFocus(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(text->hasFocus());
  QScrollBar* bar = text->verticalScrollBar();
  EXPECT_EQ(bar->value(), 0);
  QTest::keyClick(text, Qt::Key_PageDown);
  const int afterPage = bar->value();
  EXPECT_GT(afterPage, 0);
  QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), bar->maximum());
  // One page must not already reach the end; otherwise Ctrl+End would have had nothing to scroll
  // and the check before would prove little.
  EXPECT_GT(bar->maximum(), afterPage);
  licence->close();
  delete screen;
}

TEST_F(SettingsScreensTest, OnlyAWebAddressOfThePrivacyPolicyIsOpened) {
  struct AddressCase {
    const char* address;
    bool opened;
  };
  // An address must be http or https and carry no user name or password. Other schemes, an empty
  // address and plain words open nothing.
  for (const AddressCase& c :
       {AddressCase{"https://brumelo.app/privacy", true}, AddressCase{"http://a.example/p", true},
        AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
        AddressCase{"https://user:pw@brumelo.app/", false}, AddressCase{"", false},
        AddressCase{"not an address", false}}) {
    // A new launcher for each address, so its count starts at 0.
    auto launcher = std::make_shared<RecordingLauncher>();
    DesktopAppInfoScreen* screen = show(new DesktopAppInfoScreen({.packageInfo = builtPackageInfoQuery(),
                                                                  .urlLauncher = launcher,
                                                                  .privacyPolicy = QUrl(QString::fromUtf8(c.address)),
                                                                  .appIcon = {}},
                                                                 [] {}));
    screen->findChild<ClickCard*>(QStringLiteral("privacyRow"))->click();
    EXPECT_EQ(launcher->opened.size(), c.opened ? 1 : 0) << c.address;
    // An address that is refused is dropped silently: the click shows no message.
    EXPECT_TRUE(message().isEmpty()) << c.address;
    delete screen;
  }
}

TEST_F(SettingsScreensTest, HelpRowsOpenOnTheirOwnAndStartClosedOnEveryVisit) {
  DesktopHelpScreen* screen = show(new DesktopHelpScreen([] {}));
  ASSERT_EQ(screen->questions().size(), 9u);
  screen->questions()[0]->click();
  // The fifth row is opened with the keyboard and the first with a click, so both ways are
  // covered.
  QTest::keyClick(screen->questions()[4], Qt::Key_Space);
  // Opening row 4 must leave row 0 open; the rows do not act as a group in which one closes
  // another.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(screen->isOpen(i), i == 0 || i == 4) << i;
  screen->questions()[0]->click();
  EXPECT_FALSE(screen->isOpen(0));
  EXPECT_TRUE(screen->isOpen(4));
  delete screen;
  // A newly built page starts with its rows closed, so the open state lives in the page and is not
  // stored.
  screen = show(new DesktopHelpScreen([] {}));
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(screen->isOpen(i)) << i;
}

TEST_F(SettingsScreensTest, TabFollowsTheLayoutOfEachPage) {
  prefs->setString(QStringLiteral("selected_currency"), QStringLiteral("JPY"));
  // Tab moves the focus only in an active window, so being merely shown is not enough.
  test::showActive(&window);
  // The pages are built together and lie on top of each other in the same window. JPY is selected,
  // yet KRW is expected before it: the Tab order follows the tiles, not the selection.
  const std::vector<std::pair<QWidget*, QStringList>> pages = {
      {currencyScreen(), {"Back", "KRW, Korean Won (KRW)", "JPY, Japanese Yen (JPY)", "USD, US Dollar (USD)"}},
      {show(new DesktopDisplaySettingsScreen(std::make_shared<DisplaySettingsModel>(container()), [] {})),
       {"Back", "Budget Recommendation Card"}},
      {show(new DesktopAppInfoScreen(
           {.packageInfo = builtPackageInfoQuery(), .urlLauncher = nullptr, .privacyPolicy = {}, .appIcon = {}},
           [] {})),
       {"Back", "Privacy Policy", "Open Source Licenses"}},
  };
  for (const auto& [page, names] : pages) {
    page->raise();
    const test::TabWalk walk = test::walkTabChain(page);
    EXPECT_THAT(walk.faults, ::testing::IsEmpty()) << page->objectName().toStdString();
    EXPECT_EQ(walk.names(), names) << page->objectName().toStdString();
    // Hidden once walked, so it neither covers the next page nor offers it a place to focus.
    page->hide();
  }
  DesktopHelpScreen* help = show(new DesktopHelpScreen([] {}));
  const test::TabWalk walk = test::walkTabChain(help);
  EXPECT_THAT(walk.faults, ::testing::IsEmpty());
  // The nine questions and the back button.
  ASSERT_EQ(walk.names().size(), 10);
  EXPECT_EQ(walk.names()[1], QStringLiteral("How do I scan a receipt?"));
}

// Repeats the page checks for each combination of language and theme that the parameter carries.
class SettingsLookTest : public SettingsScreensTest, public ::testing::WithParamInterface<test::LookCase> {
 protected:
  SettingsLookTest() { AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme()); }
  // The theme is global to the application, so it is set back to light for the tests that follow.
  ~SettingsLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  // Fails if a widget of the page is empty or cut off at either size, and saves a picture of each.
  // The faults are joined into one string, so a failure names them all.
  void check(QWidget* screen, const QString& name) {
    for (const QSize size : {QSize(960, 640), QSize(1600, 1000)}) {
      window.resize(size);
      // The page sits in no layout of the window, so resizing the window alone would leave it at
      // its old size.
      screen->resize(size);
      test::nextTurn();
      EXPECT_EQ(test::emptyOrCut(screen).join(" | ").toStdString(), "") << name.toStdString();
      // The first arg() fills %1 and %2 together, the others the width and the height, as in
      // settings_display_<case>_960x640.
      test::saveScreenshot(&window, QStringLiteral("settings_%1_%2_%3x%4")
                                        .arg(name, test::lookCaseName(GetParam()))
                                        .arg(size.width())
                                        .arg(size.height()));
    }
  }
};

TEST_P(SettingsLookTest, EveryPageRenders) {
  // Replaces the English set by the base constructor, before the first page is built.
  AppLocalizations::setActive(QLocale(GetParam().language));
  prefs->setString(QStringLiteral("selected_currency"), QStringLiteral("KRW"));
  QWidget* currency = currencyScreen();
  check(currency, QStringLiteral("currency"));
  runGuarded(static_cast<DesktopCurrencySettingsScreen*>(currency)->changeCurrency(QStringLiteral("JPY")));
  test::nextTurn();
  test::saveScreenshot(&window, QStringLiteral("settings_currency_dialog_%1").arg(test::lookCaseName(GetParam())));
  // Ends the change that is still waiting for an answer. The page may be deleted only after the
  // dialog has gone, which the wait below sees to.
  pressEscape(window.findChild<EntryDialog*>());
  test::runUntil([&] { return window.findChild<EntryDialog*>() == nullptr; });
  delete currency;

  QWidget* display = show(new DesktopDisplaySettingsScreen(std::make_shared<DisplaySettingsModel>(container()), [] {}));
  check(display, QStringLiteral("display"));
  delete display;

  auto* info = show(new DesktopAppInfoScreen(
      {.packageInfo = builtPackageInfoQuery(), .urlLauncher = nullptr, .privacyPolicy = {}, .appIcon = appIconMark},
      [] {}));
  test::nextTurn();
  check(info, QStringLiteral("appinfo"));
  info->openLicences();
  test::nextTurn();
  test::saveScreenshot(&window, QStringLiteral("settings_licences_%1").arg(test::lookCaseName(GetParam())));
  window.findChild<LicenceDialog*>()->close();
  delete info;

  auto* help = show(new DesktopHelpScreen([] {}));
  // Opens two rows, so that answers as well as questions are checked for cut text.
  help->questions()[1]->click();
  help->questions()[7]->click();
  check(help, QStringLiteral("help"));
}

// Runs the render test once for each look case; the namer gives each run its name in the test
// output.
INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, SettingsLookTest, test::allLookCases(), test::LookCaseNamer{});

}  // namespace
}  // namespace brumelo
