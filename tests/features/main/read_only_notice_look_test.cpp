// The root view over a ledger that cannot be written, rendered offscreen in each language and
// theme: the standing notice sits above the page, whole and uncovered.
#include <QLabel>
#include <gtest/gtest.h>

#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "data/data_providers.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "l10n/app_locale.h"
#include "l10n/failure_text.h"
#include "support/active_session.h"
#include "support/event_loop.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "support/temp_folder.h"
#include "theme/app_theme.h"
#include "widgets/standing_message_bar.h"

namespace brumelo {
namespace {

struct NoticeLookCase {
  QString language;
  bool dark;
};

class ReadOnlyNoticeLookTest : public ::testing::TestWithParam<NoticeLookCase> {
 protected:
  // The theme belongs to the whole application, so a dark case has to put the light one back for
  // the tests that run after it.
  ~ReadOnlyNoticeLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }
  test::ScopedAppLanguage language_;
  test::TempAppSupport support_;
};

TEST_P(ReadOnlyNoticeLookTest, TheNoticeStandsAboveThePageWhole) {
  const NoticeLookCase& c = GetParam();
  AppTheme::apply(c.dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  auto prefs = std::make_shared<PreferenceStore>(support_.filePath("prefs.json"));
  // The language is stored before the container and the app exist, so the view can find it at its
  // first build.
  prefs->setString(QString::fromLatin1(kSelectedLanguageKey), c.language);
  // The flag is forced on here, so no ledger has to be made unwritable.
  ProviderContainer container({sharedPreferencesProvider.overrideWithValue(prefs),
                               ledgerReadOnlyProvider.overrideWithValue(true), test::activeSessionOverride()});
  BrumeloDesktopApp::Screens screens;
  // Two bare widgets take the place of the gate and the main page, which leaves the notice as the
  // content to look at.
  screens.loginGate = [](ProviderContainer&, QWidget* parent) { return new QWidget(parent); };
  screens.mainApp = [](ProviderContainer&, QWidget* parent) -> QWidget* {
    auto* page = new QLabel(QStringLiteral("page"), parent);
    page->setAlignment(Qt::AlignCenter);
    return page;
  };
  BrumeloDesktopApp app(container, screens);
  app.resize(900, 600);
  app.show();
  test::nextTurn();

  auto* notice = app.findChild<StandingMessageBar*>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), readOnlyLedgerNotice(notice));
  auto* text = notice->findChild<QLabel*>();
  // A wrapped label needs heightForWidth() at its present width; were it lower than that, its last
  // lines would be cut off.
  EXPECT_GE(text->height(), text->heightForWidth(text->width()));
  EXPECT_TRUE(test::emptyOrCut(&app).isEmpty()) << test::emptyOrCut(&app).join(", ").toStdString();
  // One picture per case, named for example read_only_notice_ja_dark.
  test::saveScreenshot(&app, QStringLiteral("read_only_notice_%1_%2").arg(c.language, c.dark ? "dark" : "light"));
}

// Three languages in two themes make six cases: the texts differ in length, so each may wrap
// differently at 900 pixels.
INSTANTIATE_TEST_SUITE_P(Languages, ReadOnlyNoticeLookTest,
                         ::testing::Values(NoticeLookCase{"ko", false}, NoticeLookCase{"ko", true},
                                           NoticeLookCase{"ja", false}, NoticeLookCase{"ja", true},
                                           NoticeLookCase{"en", false}, NoticeLookCase{"en", true}));

}  // namespace
}  // namespace brumelo
