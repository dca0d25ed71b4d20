#pragma once
// A category's icon: the glyph of its icon name in the icon's colour, alone or centred on a
// rounded square of the icon's background colour (the dark one under the dark theme). Unknown
// names draw "more_horiz".
//
//   new CategoryIcon("restaurant", 20, true);   // 50-point square, corner radius 15
//   new CategoryIconSmall(iconName, 18);         // the glyph alone
//   new CategoryIconWithBackground(iconName);    // 16-point glyph on a 32-point square, radius 8
//   combo->addItem(CategoryIcon::icon(iconName, 18), name);   // for item views and menus
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

#include "theme/brightness.h"

class QPainter;

namespace brumelo {

class CategoryIcon : public QWidget {
  Q_OBJECT

 public:
  // `size` is the glyph's size; without `backgroundSize` the square's side is 2.5 × size, and
  // without `borderRadius` its corner radius is 0.3 × the side.
  explicit CategoryIcon(QString iconName, qreal size = 24, bool showBackground = false,
                        std::optional<qreal> backgroundSize = std::nullopt,
                        std::optional<qreal> borderRadius = std::nullopt, QWidget* parent = nullptr);

  const QString& iconName() const { return iconName_; }
  void setIconName(const QString& iconName);
  qreal glyphSize() const { return size_; }
  bool showsBackground() const { return showBackground_; }
  // The side of the drawn area: the background square's, or the glyph's size without one.
  qreal side() const;
  // The background square's corner radius.
  qreal cornerRadius() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // Draws an icon centred in `area` as the widget does, for the given brightness.
  static void paint(QPainter& painter, const QRectF& area, const QString& iconName, qreal size, bool showBackground,
                    std::optional<qreal> backgroundSize, std::optional<qreal> borderRadius, Brightness brightness);
  // The glyph alone (or on its background) as an icon for item views, in the theme in force.
  static QIcon icon(const QString& iconName, int size, bool showBackground = false);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString iconName_;
  qreal size_;
  bool showBackground_;
  std::optional<qreal> backgroundSize_;
  std::optional<qreal> borderRadius_;
};

class CategoryIconSmall : public CategoryIcon {
  Q_OBJECT

 public:
  explicit CategoryIconSmall(QString iconName, qreal size = 20, QWidget* parent = nullptr);
};

class CategoryIconWithBackground : public CategoryIcon {
  Q_OBJECT

 public:
  explicit CategoryIconWithBackground(QString iconName, QWidget* parent = nullptr);
};

}  // namespace brumelo
