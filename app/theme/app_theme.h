#pragma once
// The application's two looks, light and dark: a teal primary colour with an amber accent on
// white or near-black surfaces, in Pretendard (falling back to Noto Sans CJK for Korean and
// Japanese). A theme becomes a QPalette, a style sheet and a font for the whole application.
//
// Widgets take a component style from the sheet through their style role (style_role.h):
// filled, outlined and text buttons, cards, chips, dividers, the message bar, the app bar.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

#include "theme/brightness.h"

namespace brumelo {

struct ColorScheme {
  QColor primary;
  QColor onPrimary;
  QColor secondary;
  QColor onSecondary;
  QColor error;
  QColor onError;
  QColor surface;
  QColor onSurface;
  QColor primaryContainer;
  QColor onPrimaryContainer;
  QColor secondaryContainer;
  QColor onSecondaryContainer;
  QColor surfaceContainerHighest;
  QColor background;
  QColor onBackground;
  QColor pageBackground;  // the page (scaffold) background
};

class AppTheme {
 public:
  // Each built once on first use and shared for the life of the process.
  static const AppTheme& lightTheme();
  static const AppTheme& darkTheme();
  static const AppTheme& forBrightness(Brightness brightness);

  // The theme applied last (the light one before any).
  static const AppTheme& active();
  // Makes `theme` the application's look: the application's style (Fusion with its keyboard
  // conventions), palette, style sheet and font.
  static void apply(const AppTheme& theme);

  Brightness brightness() const { return brightness_; }
  bool isDark() const { return brightness_ == Brightness::dark; }
  const ColorScheme& colorScheme() const { return scheme_; }

  // Colours of the component styles.
  QColor textColor() const;
  QColor secondaryTextColor() const;
  QColor fieldColor() const;
  QColor inputBorderColor() const;
  QColor dividerColor() const;
  QColor messageBarColor() const;
  QColor infoColor() const;  // the blue of informative actions

  // Font families in fallback order: Pretendard, then Noto Sans CJK (the Japanese face first
  // under the Japanese interface, the Korean one otherwise). Apply the theme after the language.
  static QStringList fontFamilies();
  static QFont font(int pixelSize = 14, QFont::Weight weight = QFont::Normal);

  QPalette palette() const;
  QString styleSheet() const;

 private:
  explicit AppTheme(Brightness brightness);

  Brightness brightness_;
  ColorScheme scheme_;
};

// "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor& color);

}  // namespace brumelo
