#pragma once
// Material Design icons drawn from the system's Material Icons font (Debian's
// fonts-material-design-icons-iconfont), found by name through the codepoints list that comes
// with it. The font and the list are looked for in a "fonts" folder beside the program first
// (MaterialIcons-Regular.ttf with MaterialIcons-Regular.codepoints), then at the package's paths.
// Without them an icon is drawn as the first letter of its name, so something always shows.
//
//   button->setIcon(MaterialIcons::instance().icon("home", colors.textSecondary(), 24));
#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace brumelo {

class MaterialIcons {
 public:
  // The shared instance, loaded on first use.
  static MaterialIcons& instance();

  // Loads the font file and the codepoints list (either "name hex" lines or the package's
  // `"name": hex,` style-sheet map). Missing or unreadable files leave the letter fallback.
  MaterialIcons(const QString& fontPath, const QString& codepointsPath);

  bool isAvailable() const { return !family_.isEmpty() && !codepoints_.isEmpty(); }
  // The glyph of `name` ("restaurant"), when the font has one.
  std::optional<char32_t> codepoint(const QString& name) const;
  QFont font(qreal pixelSize) const;

  // Draws the glyph of `name`, `pixelSize` high, centred in `rect`.
  void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, qreal pixelSize) const;
  QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0) const;
  QIcon icon(const QString& name, const QColor& color, int size = 24) const;

 private:
  QString family_;
  QHash<QString, char32_t> codepoints_;
};

}  // namespace brumelo
