// Renders the scaffold offscreen in each language, theme and rail form and checks that nothing
// that should carry text is empty or cut. With BRUMELO_SCREENSHOT_DIR set, the renders are saved
// there as PNG files to look at.
#include <QAbstractButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include "features/main/presentation/desktop_more_tab.h"
#include "features/main/presentation/navigation_rail.h"
#include "features/main/presentation/receipt_drop.h"
#include "features/main/presentation/selected_tab_index.h"
#include "scaffold_fixture.h"
#include "support/look_case.h"
#include "support/look_checks.h"

namespace brumelo {
namespace {

using test::emptyOrCut;
using test::nextTurn;
using test::ScaffoldHarness;
using test::ScaffoldOptions;

// A language and theme at a window size (the rail extends from 1200 wide).
struct ScaffoldLookCase : test::LookCase {
  // Chooses which checks the test applies: 1200 and wider expects labels that fit beside the
  // icons, narrower expects tooltips in their place.
  int width;
  int height;
};

class ScaffoldLookTest : public test::ThemedLookTest<ScaffoldLookCase> {};

TEST_P(ScaffoldLookTest, EveryTabRendersWithItsTexts) {
  const ScaffoldLookCase& c = GetParam();
  ScaffoldOptions options = ScaffoldOptions::forLook(c.language, QSize(c.width, c.height));
  // The harness stores this switch before it calls initFromCache, so the scaffold is built with
  // the quota already on.
  options.quotaOn = true;
  ScaffoldHarness app(options);
  DesktopScaffold& scaffold = *app.scaffold();
  // Asserted, because the loop below picks its checks by width and would test the wrong form if
  // the rail disagreed.
  ASSERT_EQ(scaffold.isRailExtended(), c.width >= 1200);

  for (RailDestination* destination : scaffold.rail()->destinations()) {
    EXPECT_FALSE(destination->text().isEmpty());
    if (c.width >= 1200) {
      EXPECT_LE(destination->sizeHint().width(), destination->width()) << destination->text().toStdString();
    } else {
      EXPECT_EQ(destination->toolTip(), destination->text());
    }
  }
  const QString directory = qEnvironmentVariable("BRUMELO_SCREENSHOT_DIR");
  for (int tab = 0; tab < kDesktopTabCount; ++tab) {
    // Sets the provider directly, so the scaffold has to follow the selected index by itself; the
    // turn after it lets the new tab appear before it is inspected.
    app.container->read(selectedTabIndexProvider.notifier).setState(tab);
    nextTurn();
    // Joined into one string so that a failure prints the offending texts, not just their number.
    EXPECT_EQ(emptyOrCut(app.window.get()).join(" | ").toStdString(), "") << "tab " << tab;
    if (tab == kMoreTab) {
      // The cast holds only for the More tab's screen, hence the check of the index around it.
      // Text may use the entry's width less 8 pixels: an entry 120 wide allows 112.
      for (const GridMenuItem* entry : static_cast<DesktopMoreTab*>(scaffold.tabScreen(tab))->entries()) {
        EXPECT_LE(entry->fontMetrics().horizontalAdvance(entry->text()), entry->width() - 8)
            << entry->text().toStdString();
      }
    }
    // Grabbed in every case, so painting is exercised even when no directory is set and nothing is
    // saved.
    const QImage image = app.window->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (!directory.isEmpty() && (tab == kDashboardTab || tab == kMoreTab)) {
      QDir().mkpath(directory);
      // The first arg call fills %1 and %2 together. Korean, light, 1200 wide, tab 0 gives
      // scaffold_ko_light_1200_tab0.png.
      image.save(QDir(directory).filePath(QStringLiteral("scaffold_%1_%2_%3_tab%4.png")
                                              .arg(c.language, c.dark ? "dark" : "light")
                                              .arg(c.width)
                                              .arg(tab)));
    }
  }

  // Files dragged over the window: the overlay covers it, above the rail.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/scans/receipt.png")});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(app.window.get(), &enter);
  DropOverlay* overlay = scaffold.dropTarget()->overlay();
  ASSERT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->geometry(), app.window->rect());
  if (!directory.isEmpty()) {
    app.window->grab().save(QDir(directory).filePath(
        QStringLiteral("drop_%1_%2_%3.png").arg(c.language, c.dark ? "dark" : "light").arg(c.width)));
  }
}

// A selection, not every combination. 1200 and 1199 sit on either side of the rail's threshold,
// and each language has one case with the narrow rail: Korean at 1199, Japanese at 1000, English
// at 1100.
INSTANTIATE_TEST_SUITE_P(
    LanguagesThemesAndRails, ScaffoldLookTest,
    ::testing::Values(ScaffoldLookCase{{"ko", false}, 1200, 800}, ScaffoldLookCase{{"ja", false}, 1200, 800},
                      ScaffoldLookCase{{"en", false}, 1200, 800}, ScaffoldLookCase{{"ko", true}, 1199, 800},
                      ScaffoldLookCase{{"ja", true}, 1000, 800}, ScaffoldLookCase{{"en", true}, 1280, 800},
                      ScaffoldLookCase{{"en", false}, 1100, 800}, ScaffoldLookCase{{"ko", true}, 1440, 900},
                      ScaffoldLookCase{{"ja", false}, 1440, 900}, ScaffoldLookCase{{"en", true}, 1440, 900}));

}  // namespace
}  // namespace brumelo
