// The bars that carry failures, rendered offscreen in each language and theme with the longest
// failure sentences: their text wraps and the bar grows to hold every line.
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "l10n/failure_text.h"
#include "support/event_loop.h"
#include "support/look_checks.h"
#include "support/scoped_app_language.h"
#include "theme/app_theme.h"
#include "widgets/message_bar.h"
#include "widgets/standing_message_bar.h"

namespace brumelo {
namespace {

struct FailureLookCase {
  QString language;
  bool dark;
};

class FailureBarsLookTest : public ::testing::TestWithParam<FailureLookCase> {
 protected:
  FailureBarsLookTest() {
    AppLocalizations::setActive(QLocale(GetParam().language));
    AppTheme::apply(GetParam().dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  }
  ~FailureBarsLookTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  test::ScopedAppLanguage language_;
};

// A label shows all of its wrapped lines.
void expectWhole(const QLabel* label) {
  ASSERT_TRUE(label->wordWrap());
  EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
}

TEST_P(FailureBarsLookTest, LongFailuresWrapAndTheBarsGrowToHoldThem) {
  QWidget window;
  window.resize(420, 360);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* standing = new StandingMessageBar(readOnlyLedgerNotice(), MessageBar::Kind::failure, &window);
  layout->addWidget(standing);
  layout->addStretch(1);
  window.show();
  const QString failure = QStringLiteral("Failed to save expenses in batch: ") + failureCauseText(FailureCause::locked);
  MessageBar* bar = MessageBar::show(&window, failure, MessageBar::Kind::failure);
  test::nextTurn();

  expectWhole(standing->findChild<QLabel*>());
  expectWhole(bar->findChild<QLabel*>());
  EXPECT_GE(bar->y(), standing->geometry().bottom());  // the passing message does not cover the standing one
  EXPECT_TRUE(test::emptyOrCut(&window).isEmpty()) << test::emptyOrCut(&window).join(", ").toStdString();
  test::saveScreenshot(
      &window, QStringLiteral("failure_bars_%1_%2").arg(GetParam().language, GetParam().dark ? "dark" : "light"));
}

INSTANTIATE_TEST_SUITE_P(Languages, FailureBarsLookTest,
                         ::testing::Values(FailureLookCase{"ko", false}, FailureLookCase{"ko", true},
                                           FailureLookCase{"ja", false}, FailureLookCase{"ja", true},
                                           FailureLookCase{"en", false}, FailureLookCase{"en", true}));

}  // namespace
}  // namespace brumelo
