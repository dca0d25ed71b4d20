/*
 * Checks that a brightness change reaches the active theme, the colour set and the application
 * palette together, and that widgets painted under each theme show the borders, outlines and focus
 * rings they should. The painted checks grab a shown widget to an image and read single pixels
 * from it. The theme is state of the whole application, so the painting tests apply the one they
 * need first and the fixture puts the light one back afterwards. Focus checks must show the
 * window, wait until it is active and only then set the focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "l10n/app_localizations.h"
#include "support/scoped_app_language.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_controller.h"

namespace brumelo {
namespace {

class ThemeTest : public ::testing::Test {
 protected:
  // Some tests end with the dark theme applied. A test's locals are gone before the fixture is
  // destroyed, so no controller is left to react to this switch.
  ~ThemeTest() override { AppTheme::apply(AppTheme::lightTheme()); }

  test::ScopedAppLanguage language_;
};

TEST_F(ThemeTest, ControllerFollowsTheSystemSettingAndSwitchesThemeAndColorsTogether) {
  Brightness system = Brightness::dark;
  // The reader captures `system` by reference, so assigning to that variable stands in for a
  // changed platform setting. The controller learns of it only when an event makes it read again.
  ThemeController controller([&] { return system; });
  // Attached before start(), so the count of 1 further down covers start() and the first switch
  // together.
  QSignalSpy changes(&controller, &ThemeController::themeChanged);
  controller.start();

  EXPECT_TRUE(AppTheme::active().isDark());
  EXPECT_TRUE(AppColors::of().isDark());
  EXPECT_EQ(AppColors::of().textPrimary(), QColor(Qt::white));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x12, 0x12, 0x12));

  // The platform announces a theme change to every window; one switch follows.
  system = Brightness::light;
  QWidget window;
  QEvent themeChange(QEvent::ThemeChange);
  QApplication::sendEvent(&window, &themeChange);
  // The application object gets the same news after the window did. By then light is already
  // active, so a repeated delivery must not add a second signal.
  QApplication::sendEvent(qApp, &themeChange);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(AppTheme::active().isDark());
  EXPECT_EQ(AppColors::of().textPrimary(), QColor(0x11, 0x18, 0x17));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xF8, 0xFA, 0xF9));
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x00, 0xB4, 0xB4));

  // Coming back to the application reads the setting again.
  system = Brightness::dark;
  QEvent activate(QEvent::ApplicationActivate);
  // No ThemeChange is sent this time: activation alone has to cause the second switch. sendEvent
  // delivers synchronously, so the results can be checked at once.
  QApplication::sendEvent(qApp, &activate);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_TRUE(AppColors::of().isDark());
}

TEST_F(ThemeTest, ColorSetsFollowBrightness) {
  const AppColors& light = AppColors::light();
  const AppColors& dark = AppColors::dark();
  EXPECT_EQ(light.textSecondary(), QColor(0x5A, 0x7C, 0x79));
  EXPECT_EQ(dark.textSecondary(), QColor(0xA0, 0xA0, 0xA0));
  EXPECT_EQ(light.panelBackground(), QColor(0xF8, 0xFA, 0xFC));
  EXPECT_EQ(dark.warningBackground(), QColor(0x42, 0x20, 0x06));
  // The fourth number is alpha: 0x4D is 77 of 255, about 30 %.
  EXPECT_EQ(light.dividerLight(), QColor(0xE2, 0xE8, 0xF0, 0x4D));
  EXPECT_EQ(dark.dividerLight(), QColor(0x47, 0x55, 0x69, 0x4D));
  EXPECT_EQ(AppTheme::darkTheme().colorScheme().primaryContainer, QColor(0x00, 0x8B, 0x8B));
  EXPECT_EQ(AppTheme::lightTheme().colorScheme().onPrimaryContainer, QColor(0x00, 0x8B, 0x8B));
}

// The colour of the field's left border, half-way down.
QColor leftBorderColor(QLineEdit* field) {
  // The height is taken from the image, not the widget, because a grab is in device pixels.
  // Half-way down keeps clear of the corners.
  const QImage image = field->grab().toImage();
  return image.pixelColor(0, image.height() / 2);
}

TEST_F(ThemeTest, TextFieldBorderIsHalfStrengthUnfocusedAndPrimaryTwoPointsWhenFocused) {
  AppTheme::apply(AppTheme::lightTheme());
  QWidget window;
  // The layout hands both fields to the window as children, so they are destroyed with it.
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit;
  auto* second = new QLineEdit;
  layout->addWidget(first);
  layout->addWidget(second);
  window.resize(300, 120);
  window.show();
  QApplication::setActiveWindow(&window);
  // A widget has focus only while its window is active, so going on without activation would
  // compare two unfocused fields.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  second->setFocus();
  ASSERT_TRUE(second->hasFocus());

  // 0xFFE2E8F0 at 50 % over the white field.
  const QColor unfocused = leftBorderColor(first);
  // Half of each channel mixed with white: red (0xE2 + 0xFF) / 2 = (226 + 255) / 2 = 240.5, about
  // 0xF0. The tolerance of 2 absorbs rounding in the blend.
  EXPECT_NEAR(unfocused.red(), 0xF0, 2);
  EXPECT_NEAR(unfocused.green(), 0xF3, 2);
  EXPECT_NEAR(unfocused.blue(), 0xF7, 2);

  const QImage focused = second->grab().toImage();
  const int y = focused.height() / 2;
  EXPECT_EQ(focused.pixelColor(0, y), QColor(0x00, 0xB4, 0xB4));
  EXPECT_EQ(focused.pixelColor(1, y), QColor(0x00, 0xB4, 0xB4));
  // Columns 0 and 1 carry the primary colour and column 2 must not, which pins the width at
  // exactly two pixels.
  EXPECT_NE(focused.pixelColor(2, y), QColor(0x00, 0xB4, 0xB4));
}

// An unchecked box on a card must show its outline in both themes.
TEST_F(ThemeTest, UncheckedBoxesShowTheirOutlineOnCardsInBothThemes) {
  for (const AppTheme* theme : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
    AppTheme::apply(*theme);
    QWidget card;
    card.setAutoFillBackground(true);
    QPalette surface = card.palette();
    surface.setColor(QPalette::Window, theme->colorScheme().surface);
    card.setPalette(surface);
    auto* box = new QCheckBox(QStringLiteral("지출제외"), &card);
    card.resize(200, 40);
    box->move(8, 8);
    box->adjustSize();
    card.show();
    const QImage image = card.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(box);
    // The style answers in the box's own coordinates; adding the box's position turns them into
    // the card's, which is what was grabbed.
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
    const QColor background = theme->colorScheme().surface;
    int strongest = 0;
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
    // loops.
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
      for (int x = indicator.left(); x <= indicator.right(); ++x) {
        // Keeps the largest grey-level difference from the card, so a thin outline is enough to
        // pass. On a background of grey 255, an outline of 190 gives 65 and passes, while 200
        // gives 55 and fails.
        strongest = std::max(strongest, std::abs(qGray(image.pixel(x, y)) - qGray(background.rgb())));
      }
    }
    EXPECT_GT(strongest, 60) << (theme->isDark() ? "dark" : "light");
  }
}

// The keyboard's place shows on every kind of button, without moving its text.
TEST_F(ThemeTest, FocusedButtonsShowARingOfTheSameSize) {
  for (const AppTheme* theme : {&AppTheme::lightTheme(), &AppTheme::darkTheme()}) {
    AppTheme::apply(*theme);
    for (const StyleRole role :
         {StyleRole::filledButton, StyleRole::outlinedButton, StyleRole::textButton, StyleRole::chip}) {
      QWidget window;
      auto* layout = new QVBoxLayout(&window);
      auto* first = new QPushButton(QStringLiteral("확인"));
      auto* second = new QPushButton(QStringLiteral("확인"));
      // Same text, role and window for both, so that the focus accounts for the difference
      // compared below.
      for (QPushButton* button : {first, second}) {
        setStyleRole(button, role);
        layout->addWidget(button);
      }
      window.show();
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      second->setFocus();
      ASSERT_TRUE(second->hasFocus());
      // The ring has to fit inside the button's existing size; a hint that grew with focus would
      // shift the layout.
      EXPECT_EQ(first->sizeHint(), second->sizeHint());
      const QImage plain = first->grab().toImage();
      const QImage focused = second->grab().toImage();
      const int y = plain.height() / 2;
      EXPECT_NE(plain.pixelColor(1, y), focused.pixelColor(1, y)) << int(role) << theme->isDark();
    }
  }
}

TEST_F(ThemeTest, FontFallsBackToNotoSansCjk) {
  const QFont font = AppTheme::font(14);
  // value() gives an empty string for an index past the end, so a short list fails the check
  // instead of crashing.
  EXPECT_EQ(font.families().value(0), "Pretendard");
  EXPECT_TRUE(font.families().contains("Noto Sans CJK KR"));
  const QFontMetrics metrics(font);
  EXPECT_TRUE(metrics.inFontUcs4(U'한'));
  EXPECT_TRUE(metrics.inFontUcs4(U'円'));

  AppLocalizations::setActive(QLocale(QLocale::Japanese, QLocale::Japan));
  // The family list is worked out from the active language at the call, with no need to apply the
  // theme again. The regional Noto families draw some shared characters differently, so the order
  // matters.
  EXPECT_EQ(AppTheme::fontFamilies().value(1), "Noto Sans CJK JP");
  AppLocalizations::setActive(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(AppTheme::fontFamilies().value(1), "Noto Sans CJK KR");
}

}  // namespace
}  // namespace brumelo
