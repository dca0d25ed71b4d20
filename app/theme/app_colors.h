#pragma once
// The colours that screens draw with besides the theme's own (secondary texts, borders, panels),
// one set per brightness. AppColors::of gives the set of the theme in force:
//
//   const AppColors& colors = AppColors::of(this);
//   label->setStyleSheet(colorRule(colors.textSecondary()));
//
// Widgets that keep colours should redraw on ThemeController::themeChanged (or QEvent::PaletteChange).
#include <QColor>

#include "theme/brightness.h"

class QWidget;

namespace brumelo {

class AppColors {
 public:
  static const AppColors& light();
  static const AppColors& dark();
  static const AppColors& forBrightness(Brightness brightness);

  // The set of the theme in force (AppTheme::active()); `context` is for symmetry with the
  // other per-screen look-ups and may be null.
  static const AppColors& of(const QWidget* context = nullptr);

  Brightness brightness() const { return brightness_; }
  bool isDark() const { return brightness_ == Brightness::dark; }

  QColor textPrimary() const;        // main texts
  QColor textSecondary() const;      // secondary texts and icons, captions
  QColor textTertiary() const;       // field labels of forms
  QColor cardBackground() const;     // cards and panels on the page background
  QColor success() const;            // confirmations: saved, paid off
  QColor border() const;             // card borders and separators
  QColor panelBorder() const;        // borders of inner boxes and input-like areas
  QColor panelBackground() const;    // fill of inner boxes and input-like areas
  QColor warningBorder() const;      // border of notice boxes
  QColor warningBackground() const;  // fill of notice boxes
  QColor dividerLight() const;       // faint dividers between rows (30 % opacity)
  // The amber note (the data screen's migration tip): fill, border, and its text and icon.
  QColor tipFill() const;
  QColor tipBorder() const;
  QColor tipText() const;

 private:
  explicit constexpr AppColors(Brightness brightness) : brightness_(brightness) {}
  QColor pick(QRgb light, QRgb dark) const { return QColor::fromRgba(isDark() ? dark : light); }

  Brightness brightness_;
};

}  // namespace brumelo
