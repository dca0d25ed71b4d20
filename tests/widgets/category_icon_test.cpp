/*
 * Checks the table that gives each category icon name its label and colours, the font glyphs
 * behind those names, and the widgets that paint them on an optional rounded square. The name is
 * the key throughout: a strict lookup answers null for an unknown one, while resolving falls back
 * to the three dots. Painting is checked by rendering a widget onto a transparent image and
 * searching or sampling its pixels. Background colours depend on the application's active theme,
 * so that has to be applied before rendering.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "shared/category_icons.h"
#include "theme/app_theme.h"
#include "widgets/category_icon.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

// Looks for one fully opaque pixel whose red, green and blue are each within the tolerance.
// Half-transparent pixels, such as smoothed edges over nothing, are passed over. With black and a
// tolerance of 40, (30, 30, 30) matches and (50, 0, 0) does not.
bool containsColor(const QImage& image, const QColor& color, int tolerance = 0) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() == 255 && qAbs(c.red() - color.red()) <= tolerance &&
          qAbs(c.green() - color.green()) <= tolerance && qAbs(c.blue() - color.blue()) <= tolerance) {
        return true;
      }
    }
  }
  return false;
}

QImage render(QWidget& widget) {
  // The widget is never shown or laid out, so it gets its size here.
  widget.resize(widget.sizeHint());
  QImage image(widget.size(), QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels; without this the alpha checks would read garbage.
  image.fill(Qt::transparent);
  // Leaving out DrawWindowBackground keeps the pixels the widget does not paint itself at alpha 0.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(CategoryIconsTest, TableOrderLabelsAndLookup) {
  const QStringList& names = CategoryIcons::iconNames();
  // Both sizes are asserted because the loop below indexes the two lists side by side.
  ASSERT_EQ(names.size(), 25);
  ASSERT_EQ(CategoryIcons::icons().size(), 25);
  EXPECT_EQ(names.first(), "restaurant");
  EXPECT_EQ(names.last(), "more_horiz");
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(CategoryIcons::icons()[i].name, names[i]);
  EXPECT_EQ(CategoryIcons::labelOf("palette"), "여가/취미");
  EXPECT_EQ(CategoryIcons::labelOf("unknown"), "");

  const CategoryIconData* home = CategoryIcons::getByIconName("home");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->foreground, QColor(0xC2, 0x41, 0x0C));
  // The backgrounds are tints: alpha 0x4D is about 30 % in light, 0x33 (51 of 255) is 20 % in
  // dark.
  EXPECT_EQ(home->lightBackground, QColor(0xFF, 0xED, 0xD5, 0x4D));
  EXPECT_EQ(home->background(Brightness::dark), QColor(0x7C, 0x2D, 0x12, 0x33));
  // Names are matched with their case.
  EXPECT_EQ(CategoryIcons::getByIconName("Home"), nullptr);
  // The default categories' icons are all in the table.
  for (const char* name :
       {"restaurant", "local_cafe", "directions_car", "shopping_bag", "home", "medical_services", "more_horiz"}) {
    EXPECT_NE(CategoryIcons::getByIconName(name), nullptr) << name;
  }
}

TEST(CategoryIconsTest, UnknownNamesResolveToThreeDots) {
  for (const QString& name : {QString("📋"), QString(""), QString("🍔")}) {
    EXPECT_EQ(CategoryIcons::getByIconName(name), nullptr);
    // resolve() always has an entry to give here, so its result can be used without a null check,
    // unlike the lookup above.
    EXPECT_EQ(CategoryIcons::resolve(name).name, "more_horiz");
    EXPECT_EQ(CategoryIcons::resolve(name).foreground, QColor(0x94, 0xA3, 0xB8));
  }
}

TEST(MaterialIconsTest, EveryCategoryIconHasAGlyphInTheSystemFont) {
  const MaterialIcons& icons = MaterialIcons::instance();
  ASSERT_TRUE(icons.isAvailable()) << "fonts-material-design-icons-iconfont is not installed";
  for (const QString& name : CategoryIcons::iconNames())
    EXPECT_TRUE(icons.codepoint(name).has_value()) << name.toStdString();
  EXPECT_EQ(icons.codepoint("restaurant"), std::optional<char32_t>(0xE56C));
  EXPECT_TRUE(icons.codepoint("delete_outline").has_value());
  // A codepoint in the list does not prove that the font can draw it, so the font itself is asked
  // too.
  const QFontMetrics metrics(icons.font(24));
  for (const QString& name : CategoryIcons::iconNames())
    EXPECT_TRUE(metrics.inFontUcs4(*icons.codepoint(name))) << name.toStdString();
}

TEST(MaterialIconsTest, WithoutTheFontAnIconIsDrawnAsALetter) {
  // A separate object with paths that lead nowhere, so the shared instance keeps its font.
  const MaterialIcons missing("/nonexistent/font.ttf", "/nonexistent/codepoints");
  EXPECT_FALSE(missing.isAvailable());
  EXPECT_FALSE(missing.codepoint("home").has_value());
  const QImage image = missing.pixmap("home", Qt::black, 32).toImage();
  // Only asks that something nearly black was drawn; which letter it is goes unchecked.
  EXPECT_TRUE(containsColor(image, Qt::black, 40));
}

// One way of constructing an icon and the geometry it should end up with. `make` is a factory, so
// each widget is created inside the loop, which then owns it.
struct GeometryCase {
  const char* name;
  std::function<CategoryIcon*()> make;
  qreal side;
  qreal radius;
  bool background;
};

TEST(CategoryIconWidgetTest, SquareSideAndRadiusDefaults) {
  // The first row derives both values: side 20 × 2.5 = 50 and radius 50 × 0.3 = 15. An explicit
  // side of 40 still gives 40 × 0.3 = 12, and an explicit radius of 6 wins over that. The
  // shorthand with a background has its own radius of 8, not 32 × 0.3 = 9.6.
  const std::vector<GeometryCase> cases = {
      {"size 20 with background", [] { return new CategoryIcon("home", 20, true); }, 50, 15, true},
      {"explicit side", [] { return new CategoryIcon("home", 20, true, 40); }, 40, 12, true},
      {"explicit side and radius", [] { return new CategoryIcon("home", 20, true, 40, 6); }, 40, 6, true},
      {"with background shorthand", [] { return new CategoryIconWithBackground("home"); }, 32, 8, true},
      {"small shorthand", [] { return new CategoryIconSmall("home", 18); }, 18, 18 * 0.3, false},
  };
  for (const GeometryCase& c : cases) {
    std::unique_ptr<CategoryIcon> icon(c.make());
    EXPECT_DOUBLE_EQ(icon->side(), c.side) << c.name;
    EXPECT_DOUBLE_EQ(icon->cornerRadius(), c.radius) << c.name;
    EXPECT_EQ(icon->showsBackground(), c.background) << c.name;
    EXPECT_EQ(icon->sizeHint(), QSize(qCeil(c.side), qCeil(c.side))) << c.name;
  }
}

TEST(CategoryIconWidgetTest, DrawsGlyphColourAndThemeBackground) {
  AppTheme::apply(AppTheme::lightTheme());
  CategoryIcon unknown("📋", 24);
  EXPECT_TRUE(containsColor(render(unknown), QColor(0x94, 0xA3, 0xB8)));

  CategoryIcon restaurant("restaurant", 20, true);
  QImage light = render(restaurant);
  EXPECT_EQ(light.size(), QSize(50, 50));
  EXPECT_EQ(light.pixelColor(25, 3), QColor(0xFE, 0xF2, 0xF2));  // top edge of the square
  // With a radius of 15 the corner's arc is centred on (15, 15); this pixel lies about 20 away,
  // outside the square's shape.
  EXPECT_EQ(light.pixelColor(0, 0).alpha(), 0);                  // rounded corner left open
  EXPECT_TRUE(containsColor(light, QColor(0xEF, 0x44, 0x44)));   // the glyph

  AppTheme::apply(AppTheme::darkTheme());
  CategoryIcon security("security", 20, true);
  const QImage dark = render(security);
  EXPECT_EQ(dark.pixelColor(25, 3), QColor(0x1F, 0x29, 0x37));  // the opaque dark background
  // There is no fixture here to restore the theme, so it is put back by hand for whatever runs
  // next in the same process.
  AppTheme::apply(AppTheme::lightTheme());
}

}  // namespace
}  // namespace brumelo
