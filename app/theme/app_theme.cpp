/*
 * Holds the light and the dark theme and puts one of them in force across the application. Each
 * theme is built once from its brightness, with its scheme picked by schemeFor. apply remembers
 * the chosen theme, then hands Qt the font, the palette and the style sheet made from it. The
 * palette colours what Qt's style paints itself, while the style sheet, a template filled with the
 * theme's colours, covers the widgets and roles it has rules for. The remembered pointer is the
 * state that the static methods share; until apply has run, active gives the light theme.
 */
#include "theme/app_theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"

namespace brumelo {
namespace {

// Colours are 0xAARRGGBB. This constant feeds the first colour of both schemes, the session
// screens' teal and the accent tint, so a change here reaches all of them.
constexpr QRgb kPrimary = 0xFF00B4B4;
constexpr QRgb kWhite = 0xFFFFFFFF;
// The PC session screens: teal (the brand), the timer's green and amber, Kakao's yellow.
const QColor kSessionTeal = QColor::fromRgba(kPrimary);
// These QColor objects are built while the program loads, in no fixed order against other files'
// globals, so no global's initialiser may call styleSheet, which reads them.
const QColor kSessionGreen = QColor::fromRgba(0xFF22C55E);
// The same value as the amber in both schemes, but written separately, so changing one leaves the
// other as it is. Besides the timer's warning look it fills the general "amber" button role.
const QColor kSessionAmber = QColor::fromRgba(0xFFF59E0B);
const QColor kKakaoYellow = QColor::fromRgba(0xFFFEE500);

// Holds which theme is in force. It returns a reference to the pointer, so active can read it and
// apply can assign through it. The pointer is null until the first apply and does not own the
// theme. Nothing locks it, so it belongs to the GUI thread, where apply has to run anyway.
const AppTheme*& activeTheme() {
  static const AppTheme* theme = nullptr;
  return theme;
}

// Takes the colour by value, so the caller's stays as it was. The opacity, from 0 to 1, replaces
// any alpha the colour had and is not multiplied with it: a half-clear colour given 0.5 comes out
// at 0.5, not 0.25.
QColor withAlpha(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(opacity));
  return color;
}

// Gives the sixteen colours by position, so their order has to match the members of ColorScheme;
// two swapped entries would still compile, since all have the same type.
ColorScheme schemeFor(Brightness brightness) {
  const auto c = [](QRgb rgba) { return QColor::fromRgba(rgba); };
  if (brightness == Brightness::light) {
    // The first row is the same in both themes. In the second, the pairs 5EEAD4/008B8B and
    // FCD34D/D97706 trade places in the dark scheme, so a change to one needs its mirror there.
    return ColorScheme{c(kPrimary), c(kWhite),     c(0xFFF59E0B), c(kWhite),     c(0xFFEF4444), c(kWhite),
                       c(kWhite),   c(0xFF111817), c(0xFF5EEAD4), c(0xFF008B8B), c(0xFFFCD34D), c(0xFFD97706),
                       c(kWhite),   c(kWhite),     c(0xFF000000), c(0xFFF8FAF9)};
  }
  return ColorScheme{c(kPrimary),   c(kWhite),     c(0xFFF59E0B), c(kWhite),     c(0xFFEF4444), c(kWhite),
                     c(0xFF1E1E1E), c(kWhite),     c(0xFF008B8B), c(0xFF5EEAD4), c(0xFFD97706), c(0xFFFCD34D),
                     c(0xFF1E1E1E), c(0xFF121212), c(kWhite),     c(0xFF121212)};
}

}  // namespace

// Formats a colour for a style sheet with its alpha as 0 to 255, which Qt style sheets accept,
// where web CSS would take 0 to 1. The primary 0xFF00B4B4 becomes "rgba(0, 180, 180, 255)". The
// result holds no percent sign, which the replacement in styleSheet relies on.
QString cssColor(const QColor& color) {
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(color.alpha());
}

AppTheme::AppTheme(Brightness brightness) : brightness_(brightness), scheme_(schemeFor(brightness)) {}

// Built on the first call and kept until the program ends, which is what lets apply store its
// address and callers hold the reference.
const AppTheme& AppTheme::lightTheme() {
  static const AppTheme theme(Brightness::light);
  return theme;
}

const AppTheme& AppTheme::darkTheme() {
  static const AppTheme theme(Brightness::dark);
  return theme;
}

const AppTheme& AppTheme::forBrightness(Brightness brightness) {
  return brightness == Brightness::dark ? darkTheme() : lightTheme();
}

// Before the first apply this falls back to the light theme, so look-ups such as AppColors::of
// work during start-up too.
const AppTheme& AppTheme::active() {
  const AppTheme* theme = activeTheme();
  return theme != nullptr ? *theme : lightTheme();
}

// Puts a theme in force; a QApplication must exist. It keeps just the address of the argument, so
// the theme must live as long as it can be active, as the two static themes do. The pointer is set
// first because the Qt calls below send change events to widgets, and a handler that asks active
// or AppColors::of has to get the new theme already.
void AppTheme::apply(const AppTheme& theme) {
  activeTheme() = &theme;
  if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  }
  // The families depend on the interface language at this moment, so a language change reaches the
  // default font only once it is set again.
  QApplication::setFont(font());
  // Without a class name this replaces the palette of the whole application and drops those set
  // earlier for single classes, so the one for check boxes has to come after it.
  QApplication::setPalette(theme.palette());
  // The style outlines a check box in a darker shade of the window colour, which vanishes on a
  // dark page; check boxes get a grey window colour whose darker shade shows in both themes.
  QPalette checkBoxes = theme.palette();
  checkBoxes.setColor(QPalette::Window, theme.secondaryTextColor());
  QApplication::setPalette(checkBoxes, "QCheckBox");
  // The sheet holds finished colour values, not references to the palette, so a theme switch has
  // to build and set it anew. Qt then restyles the existing widgets, which takes longer the more
  // of them there are.
  qApp->setStyleSheet(theme.styleSheet());
}

// textColor, secondaryTextColor, fieldColor, inputBorderColor and dividerColor repeat the values
// of AppColors' textPrimary, textSecondary, panelBackground, panelBorder and border. They are
// separate literals, so a change to one has to be made in the other too, or the palette and style
// sheet drift away from screens that draw with AppColors.
QColor AppTheme::textColor() const { return isDark() ? QColor(Qt::white) : QColor::fromRgba(0xFF111817); }
QColor AppTheme::secondaryTextColor() const { return QColor::fromRgba(isDark() ? 0xFFA0A0A0 : 0xFF5A7C79); }
QColor AppTheme::fieldColor() const { return QColor::fromRgba(isDark() ? 0xFF2A2A2A : 0xFFF8FAFC); }
QColor AppTheme::inputBorderColor() const { return QColor::fromRgba(isDark() ? 0xFF374151 : 0xFFE2E8F0); }
QColor AppTheme::dividerColor() const { return QColor::fromRgba(isDark() ? 0xFF334155 : 0xFFF1F5F9); }
QColor AppTheme::infoColor() const { return QColor::fromRgba(0xFF2196F3); }
// Dark in the light theme as well, because the message bar and the tool tips put white text on it
// in both themes.
QColor AppTheme::messageBarColor() const { return QColor::fromRgba(isDark() ? 0xFF1E1E1E : 0xFF111817); }

// Qt takes the first installed family and searches the later ones for glyphs it lacks. In the
// Japanese interface the list is Pretendard, Noto Sans CJK JP, Noto Sans CJK KR, Noto Sans; in the
// other languages the KR face comes before the JP one.
QStringList AppTheme::fontFamilies() {
  // Han characters take the shapes of the interface language's own CJK face.
  const bool japanese = AppLocalizations::active().language() == AppLanguage::ja;
  const QString korean = QStringLiteral("Noto Sans CJK KR");
  const QString japaneseFace = QStringLiteral("Noto Sans CJK JP");
  // Both CJK faces stay in the list in either order, so text in the other script still finds its
  // glyphs; the order decides the shape of the characters they share.
  return {QStringLiteral("Pretendard"), japanese ? japaneseFace : korean, japanese ? korean : japaneseFace,
          QStringLiteral("Noto Sans")};
}

// Builds a font in the theme's families. The size is in pixels, like the font sizes in the style
// sheet, and must be above zero, because Qt refuses other values and leaves the size as it was.
QFont AppTheme::font(int pixelSize, QFont::Weight weight) {
  QFont f;
  f.setFamilies(fontFamilies());
  f.setPixelSize(pixelSize);
  f.setWeight(weight);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

// Maps the theme to Qt's colour roles. A role set without a group gets its colour in the active,
// inactive and disabled groups alike, so the disabled exceptions come at the end; set earlier,
// they would be overwritten.
QPalette AppTheme::palette() const {
  const ColorScheme& s = scheme_;
  QPalette p;
  p.setColor(QPalette::Window, s.pageBackground);
  p.setColor(QPalette::WindowText, textColor());
  p.setColor(QPalette::Base, s.surface);
  p.setColor(QPalette::AlternateBase, fieldColor());
  p.setColor(QPalette::Text, textColor());
  p.setColor(QPalette::PlaceholderText, secondaryTextColor());
  p.setColor(QPalette::Button, s.surface);
  p.setColor(QPalette::ButtonText, textColor());
  p.setColor(QPalette::BrightText, s.error);
  p.setColor(QPalette::Highlight, s.primary);
  p.setColor(QPalette::HighlightedText, s.onPrimary);
  p.setColor(QPalette::Link, s.primary);
  p.setColor(QPalette::LinkVisited, s.primary);
  p.setColor(QPalette::ToolTipBase, messageBarColor());
  p.setColor(QPalette::ToolTipText, Qt::white);
  // Light to Dark are the roles that Qt's styles use for bevels and frame lines; the theme's own
  // fills and borders keep such lines faint on either background.
  p.setColor(QPalette::Light, s.surface);
  p.setColor(QPalette::Midlight, fieldColor());
  p.setColor(QPalette::Mid, inputBorderColor());
  p.setColor(QPalette::Dark, dividerColor());
  // The alpha is out of 255: about 63 % in the dark theme and 24 % in the light one, since a faint
  // black hardly shows on a dark page.
  p.setColor(QPalette::Shadow, QColor(0, 0, 0, isDark() ? 160 : 60));
  // Disabled text is the normal text colour at 38 %, the same share as %disabledText% in the style
  // sheet, so widgets with and without rules there match. PlaceholderText is not in the list and
  // stays as set above.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, withAlpha(textColor(), 0.38));
  }
  p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(s.primary, 0.38));
  return p;
}

// Builds the application's style sheet from a fixed template whose %name% marks are replaced by
// this theme's colours. It reads its own members and forBrightness, not active or AppColors::of,
// so the text is right even for a theme that is not in force. Widgets choose a look through the
// dynamic property styleRole. Qt evaluates such selectors when it polishes a widget, so a property
// changed later shows only after the widget is polished again.
QString AppTheme::styleSheet() const {
  const ColorScheme& s = scheme_;
  const QString primary = cssColor(s.primary);
  // A thicker focus border is paid for with padding, so that contents do not shift: a plain button
  // has no border and 8/20 px padding, focused it has 2 px and 6/18, again 8/20 in total; a text
  // field goes from 1 px and 7/11 to 2 px and 6/10. At equal specificity the later rule wins, so a
  // button role that sets its own border or padding brings its own :focus rule. The property
  // unavailable="true" gives an enabled button the disabled look.
  QString sheet = QStringLiteral(R"(
QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {
  background: %surface%; color: %text%; border: 1px solid %borderHalf%; border-radius: 12px;
  padding: 7px 11px; selection-background-color: %primary%; selection-color: white;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {
  border: 2px solid %primary%; padding: 6px 10px;
}
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
  border: 1px solid %border%; color: %secondaryText%;
}
/* A drop-down's list opens below it with whole rows: the menu-like form takes its margins from
   the box's padding, which the focus border changes, and cut off its last row. */
QComboBox { combobox-popup: 0; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox QAbstractItemView { background: %surface%; color: %text%; border: 1px solid %border%;
  selection-background-color: %primary15%; selection-color: %text%; outline: none; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { border: none; width: 18px; }

QPushButton { background: %primary%; color: white; border: none; border-radius: 16px; outline: none;
  padding: 8px 20px; font-weight: 600; }
QPushButton:hover { background: %primaryHover%; }
QPushButton:pressed { background: %primaryPressed%; }
QPushButton:disabled { background: %disabledFill%; color: %disabledText%; }
QPushButton[unavailable="true"] { background: %disabledFill%; color: %disabledText%; }
QPushButton[styleRole="outlined"] { background: transparent; color: %primary%; border: 1px solid %primary%;
  padding: 7px 19px; }
QPushButton[styleRole="outlined"]:hover, QPushButton[styleRole="text"]:hover { background: %primary8%; }
QPushButton[styleRole="outlined"]:pressed, QPushButton[styleRole="text"]:pressed { background: %primary15%; }
QPushButton[styleRole="outlined"]:disabled { background: transparent; color: %disabledText%;
  border: 1px solid %disabledText%; }
QPushButton[styleRole="text"] { background: transparent; color: %primary%; padding: 8px 12px; }
QPushButton[styleRole="text"]:disabled { background: transparent; color: %disabledText%; }
QPushButton[styleRole="fab"] { background: %primary%; color: white; padding: 0; }
QPushButton[styleRole="chip"] { background: %field%; color: %text%; border-radius: 8px; padding: 6px 12px;
  font-weight: 500; }
QPushButton[styleRole="chip"]:hover { background: %primary8%; }
QPushButton[styleRole="chip"]:checked { background: %chipSelected%; }
QPushButton:focus { border: 2px solid %text%; padding: 6px 18px; }
QPushButton[styleRole="outlined"]:focus { border: 2px solid %primary%; padding: 6px 18px; }
QPushButton[styleRole="text"]:focus { border: 2px solid %primary%; padding: 6px 10px; }
QPushButton[styleRole="chip"]:focus { border: 2px solid %primary%; padding: 4px 10px; }
QPushButton[styleRole="fab"]:focus { border: 2px solid %text%; padding: 0; }
QPushButton[styleRole="tonal"] { background: %primary15%; color: %primary%; padding: 8px 20px; }
QPushButton[styleRole="tonal"]:hover { background: %primary25%; }
QPushButton[styleRole="tonal"]:focus { background: %primary25%; border: 2px solid %primary%; padding: 6px 18px; }
QPushButton[styleRole="danger"] { background: %error%; color: white; }
QPushButton[styleRole="danger"]:hover { background: %errorHover%; }
QPushButton[styleRole="success"] { background: %success%; color: white; }
QPushButton[styleRole="success"]:hover { background: %successHover%; }
QPushButton[styleRole="info"] { background: %info%; color: white; }
QPushButton[styleRole="info"]:hover { background: %infoHover%; }
QPushButton[styleRole="outlinedDanger"] { background: transparent; color: %error%; border: 1px solid %error%;
  padding: 7px 19px; }
QPushButton[styleRole="outlinedDanger"]:hover { background: %error8%; }
QPushButton[styleRole="outlinedDanger"]:focus { border: 2px solid %error%; padding: 6px 18px; }
QPushButton[styleRole="dangerText"] { background: transparent; color: %error%; padding: 8px 12px; }
QPushButton[styleRole="dangerText"]:hover { background: %error8%; }
QPushButton[styleRole="dangerText"]:focus { border: 2px solid %error%; padding: 6px 10px; }
QPushButton[styleRole="connectPc"] { background: %teal%; color: white; border-radius: 12px; }
QPushButton[styleRole="connectPc"]:hover { background: %tealHover%; }
QPushButton[styleRole="connectPc"]:focus { border: 2px solid %text%; padding: 6px 18px; }
QPushButton[styleRole="kakao"] { background: %kakao%; color: %kakaoText%; }
QPushButton[styleRole="kakao"]:hover { background: %kakaoHover%; }
QPushButton[styleRole="kakao"]:focus { border: 2px solid %text%; padding: 6px 18px; }
QPushButton[styleRole="sessionTimerButton"], QPushButton[styleRole="sessionTimerButtonWarning"] {
  background: transparent; border: none; border-radius: 6px; padding: 0 8px; }
QPushButton[styleRole="sessionTimerButton"] { color: %green%; }
QPushButton[styleRole="sessionTimerButtonWarning"] { color: %amber%; }
QPushButton[styleRole="sessionTimerButton"]:hover { background: %green12%; }
QPushButton[styleRole="sessionTimerButtonWarning"]:hover { background: %amber12%; }
QPushButton[styleRole="sessionTimerButton"]:disabled, QPushButton[styleRole="sessionTimerButtonWarning"]:disabled {
  background: transparent; color: %disabledText%; }
QPushButton[styleRole="sessionTimerButton"]:focus { border: 2px solid %green%; padding: 0 6px; }
QPushButton[styleRole="sessionTimerButtonWarning"]:focus { border: 2px solid %amber%; padding: 0 6px; }
QPushButton[styleRole="sessionTimerButton"][unavailable="true"],
QPushButton[styleRole="sessionTimerButtonWarning"][unavailable="true"] { background: transparent; color: %disabledText%; }
QLabel[styleRole="secondaryText"] { color: %secondaryText%; }
QLabel[styleRole="captionText"] { color: %secondaryText%; font-size: 12px; }
QLabel[styleRole="errorText"] { color: %error%; font-size: 15px; }
QLabel[styleRole="sheetTitle"] { color: %text%; font-size: 17px; font-weight: 700; }
QLabel[styleRole="emptyTitle"] { color: %secondaryText%; font-size: 16px; }
QFrame[styleRole="tintedHeader"] { background: %primary6%; border: none; border-bottom: 1px solid %divider%; }
QLabel[styleRole="headlineAmount"] { color: %primary%; font-size: 22px; font-weight: 700; }
QLabel[styleRole="bodyLargeText"] { color: %text%; font-size: 15px; }
QLabel[styleRole="sectionBand"] { background: %panel%; color: %secondaryText%; font-size: 13px; font-weight: 600;
  padding: 8px 16px; }
QLabel[styleRole="fieldLabel"] { color: %tertiaryText%; font-size: 13px; font-weight: 600; }
QFrame[styleRole="errorBox"] { background: %error10%; border: none; border-radius: 8px; }
QFrame[styleRole="errorBox"] QLabel { color: %error%; background: transparent; }
QLabel[styleRole="noticeBanner"] { background: %bannerFill%; color: %secondaryText%; font-size: 13px; padding: 16px; }

QFrame[styleRole="card"] { background: %surface%; border: none; border-radius: 16px; }
QFrame[styleRole="divider"] { background: %divider%; border: none; min-height: 1px; max-height: 1px; }
QFrame[styleRole="verticalDivider"] { background: %divider%; border: none; min-width: 1px; max-width: 1px; }
QFrame[styleRole="messageBar"] { background: %messageBar%; border: none; border-radius: 8px; }
QFrame[styleRole="messageBar"] QLabel { color: white; }
QFrame[styleRole="appBar"] { background: %page%; border: none; }
QLabel[styleRole="appBarTitle"] { color: %text%; font-size: 16px; font-weight: 600; }
QFrame[styleRole="navigationBar"] { background: %surface%; border: none; min-height: 56px; max-height: 56px; }
QLabel[styleRole="secondaryText"]:disabled, QLabel[styleRole="errorLabel"]:disabled { color: %disabledText%; }
QLabel[styleRole="errorLabel"] { color: %error%; }
QFrame[styleRole="statusBox"] { background: %primary12%; border: none; border-radius: 12px; }
QFrame[styleRole="tipBox"] { background: %tipFill%; border: 1px solid %tipBorder%; border-radius: 12px; }
QLabel[styleRole="tipText"] { color: %tipText%; background: transparent; border: none; }
QFrame[styleRole="dangerCard"] { background: %error8%; border: 1px solid %error35%; border-radius: 16px; }
QFrame[styleRole="accentTint"] { background: %accentTint%; border: none; border-radius: 8px; }
QFrame[styleRole="qrTile"] { background: white; border: none; border-radius: 12px; }
QFrame[styleRole="pairingCodeBox"] { background: %teal8%; border: 2px solid %teal%; border-radius: 12px; }
QFrame[styleRole="sessionTimerBox"] { background: %green10%; border: none; border-radius: 8px; }
QFrame[styleRole="sessionTimerBoxWarning"] { background: %amber10%; border: none; border-radius: 8px; }

QPushButton[styleRole="pillChip"] { background: %surface%; color: %secondaryText%; border: 1px solid %lightBorder%;
  border-radius: 16px; padding: 0 14px; min-height: 30px; font-size: 13px; font-weight: 400; }
QPushButton[styleRole="pillChip"]:hover { background: %primary8%; }
QPushButton[styleRole="pillChip"]:checked { background: %primary12%; color: %primary%; border: 1px solid %primary40%;
  font-weight: 600; }
QPushButton[styleRole="pillChip"]:focus { border: 2px solid %primary%; padding: 0 13px; }
QLabel[styleRole="countBadge"] { background: %primary12%; color: %primary%; border-radius: 10px; padding: 2px 8px;
  font-size: 12px; font-weight: 600; }
QLabel[styleRole="accentText"] { color: %primary%; }
QCheckBox[styleRole="checkListItem"] { color: %secondaryText%; }
QCheckBox[styleRole="checkListItem"]:checked { color: %text%; }
QLabel[styleRole="successText"] { color: %success%; font-weight: 600; }
QPushButton[styleRole="successChip"] { background: %success15%; color: %success%; border: 1px solid transparent;
  border-radius: 8px; padding: 4px 10px; font-weight: 600; }
QPushButton[styleRole="successChip"]:focus { border: 1px solid %success%; }
QPushButton[styleRole="fieldButton"] { background: %surface%; color: %text%; border: 1px solid %border%;
  border-radius: 12px; padding: 7px 11px; text-align: left; font-weight: 400; }
QPushButton[styleRole="fieldButton"]:hover { background: %primary8%; }
QPushButton[styleRole="fieldButton"]:focus { border: 2px solid %primary%; padding: 6px 10px; }
QLabel[styleRole="tertiaryText"] { color: %tertiaryText%; }
QMenu[styleRole="tallMenu"]::item { min-height: 40px; padding: 4px 16px; }
QFrame[styleRole="errorPanel"] { background: %error10%; border: none; border-radius: 12px; }
QFrame[styleRole="errorPanel"] QLabel { color: %error%; }
QFrame[styleRole="summaryBox"] { background: %panel%; border: 1px solid %panelBorder%; border-radius: 12px; }
QFrame[styleRole="noticeBox"] { background: %primary10%; border: none; border-radius: 12px; }
QLabel[styleRole="secondaryText"][dimmed="true"] { color: %secondaryText50%; }
QFrame[styleRole="listTile"] { background: %surface%; border: none; border-bottom: 1px solid %dividerLight%; }
QFrame[styleRole="listTile"]:focus { background: %panel%; }
QLabel[styleRole="iconTile"] { background: %panel%; border-radius: 8px; }
QLabel[styleRole="tileName"] { color: %text%; font-size: 15px; font-weight: 500; text-decoration: none; }
QLabel[styleRole="tileName"][dimmed="true"] { color: %text50%; text-decoration: line-through; }
QLabel[styleRole="tileBadge"] { font-size: 10px; color: %secondaryText%; background: %panel%; border-radius: 4px;
  padding: 1px 6px; }
QPushButton[styleRole="pickerField"], QPushButton[styleRole="pickerField"]:hover,
QPushButton[styleRole="pickerField"]:pressed { background: %panel%; border: 1px solid %panelBorder%;
  border-radius: 12px; text-align: left; padding: 0; }
QPushButton[styleRole="pickerField"]:focus { border: 2px solid %primary%; padding: 0; }
QLabel[styleRole="pickerFieldText"] { font-size: 15px; font-weight: 600; background: transparent; }
QPushButton[styleRole="dayCell"], QPushButton[styleRole="dayCell"]:hover, QPushButton[styleRole="dayCell"]:pressed {
  background: %panel%; color: %text%; border: none; border-radius: 8px; font-size: 15px; font-weight: 400;
  padding: 0; }
QPushButton[styleRole="dayCell"][selected="true"], QPushButton[styleRole="dayCell"][selected="true"]:hover,
QPushButton[styleRole="dayCell"][selected="true"]:pressed { background: %primary%; color: %onPrimary%;
  font-weight: 700; }
QPushButton[styleRole="dayCell"]:focus { border: 2px solid %primaryDark%; padding: 0; }
QScrollArea[styleRole="transparentScroll"], QScrollArea[styleRole="transparentScroll"] > QWidget > QWidget {
  background: transparent; }
QLineEdit[styleRole="amountField"], QLineEdit[styleRole="amountField"]:focus,
QLineEdit[styleRole="amountField"]:disabled { color: %primary%; border-radius: 12px; padding: 16px; }
QLineEdit[styleRole="inlineAmount"], QLineEdit[styleRole="inlineAmount"]:focus,
QLineEdit[styleRole="inlineAmount"]:disabled { border: none; background: transparent; padding: 8px;
  color: %primary%; font-weight: 700; }
QLineEdit[styleRole="inlineAmountUnset"], QLineEdit[styleRole="inlineAmountUnset"]:focus,
QLineEdit[styleRole="inlineAmountUnset"]:disabled { border: none; background: transparent; padding: 8px;
  color: %tertiaryText%; font-weight: 400; }
QFrame[styleRole="outlinedPanel"] { background: %card%; border: 1px solid %lightBorder%; border-radius: 12px; }
QFrame[styleRole="bannerBox"] { background: %bannerFill%; border: none; border-radius: 12px; }
QFrame[styleRole="inputBar"] { background: %panel%; border: none; border-top: 1px solid %lightBorder%; }
QLineEdit[styleRole="roomyField"], QLineEdit[styleRole="roomyField"]:disabled { border: 1px solid %lightBorder30%;
  border-radius: 12px; padding: 14px 16px; }
QLineEdit[styleRole="roomyField"]:focus { border: 1px solid %primary%; padding: 14px 16px; }
QPushButton[styleRole="amber"] { background: %amber%; color: white; border-radius: 12px; }
QPushButton[styleRole="amber"]:hover { background: %amberHover%; }
QPushButton[styleRole="amber"]:focus { border: 2px solid %text%; padding: 6px 18px; }

QToolTip { background: %messageBar%; color: white; border: none; padding: 4px 8px; }
QCalendarWidget QWidget { alternate-background-color: %field%; }
QCalendarWidget QAbstractItemView { background: %surface%; color: %text%;
  selection-background-color: %primary%; selection-color: white; }
QCalendarWidget QToolButton { color: %text%; background: transparent; border: none; padding: 4px 8px; }
QCalendarWidget #qt_calendar_navigationbar { background: %surface%; }
QTimeEdit, QDateEdit, QDateTimeEdit { background: %field%; }
QMenu { background: %surface%; color: %text%; border: 1px solid %border%; padding: 4px; }
QMenu::item { padding: 6px 16px; border-radius: 6px; }
QMenu::item:selected { background: %primary15%; }
)");
  // The closing % is part of each name, so %primary% is not found inside %primary15% and the
  // entries need no particular order. A placeholder used in the template but absent here would
  // stay in the text, and Qt could not read that colour. darker(108) divides the HSV value by
  // 1.08: the primary's 180 drops to about 167 for hover and, with 118, to about 153 when pressed.
  // The withAlpha tints let the background show through.
  const QList<std::pair<QString, QString>> values = {
      {"%surface%", cssColor(s.surface)},
      {"%text%", cssColor(textColor())},
      {"%secondaryText%", cssColor(secondaryTextColor())},
      {"%border%", cssColor(inputBorderColor())},
      {"%borderHalf%", cssColor(withAlpha(inputBorderColor(), 0.5))},
      {"%primaryHover%", cssColor(s.primary.darker(108))},
      {"%primaryPressed%", cssColor(s.primary.darker(118))},
      {"%primary8%", cssColor(withAlpha(s.primary, 0.08))},
      {"%primary15%", cssColor(withAlpha(s.primary, 0.15))},
      {"%chipSelected%", cssColor(withAlpha(s.primary, isDark() ? 0.3 : 0.2))},
      {"%primary%", primary},
      {"%disabledFill%", cssColor(withAlpha(textColor(), 0.12))},
      {"%disabledText%", cssColor(withAlpha(textColor(), 0.38))},
      {"%field%", cssColor(fieldColor())},
      {"%divider%", cssColor(dividerColor())},
      {"%messageBar%", cssColor(messageBarColor())},
      {"%page%", cssColor(s.pageBackground)},
      {"%primary25%", cssColor(withAlpha(s.primary, 0.25))},
      {"%errorHover%", cssColor(s.error.darker(110))},
      {"%error8%", cssColor(withAlpha(s.error, 0.08))},
      {"%error10%", cssColor(withAlpha(s.error, 0.1))},
      {"%primary6%", cssColor(withAlpha(s.primary, 0.06))},
      {"%panel%", cssColor(AppColors::forBrightness(brightness_).panelBackground())},
      {"%tertiaryText%", cssColor(AppColors::forBrightness(brightness_).textTertiary())},
      {"%bannerFill%", cssColor(withAlpha(s.surfaceContainerHighest, 0.5))},
      {"%error%", cssColor(s.error)},
      {"%successHover%", cssColor(AppColors::forBrightness(brightness_).success().darker(110))},
      {"%success%", cssColor(AppColors::forBrightness(brightness_).success())},
      {"%infoHover%", cssColor(infoColor().darker(110))},
      {"%info%", cssColor(infoColor())},
      {"%primary12%", cssColor(withAlpha(s.primary, 0.12))},
      {"%error35%", cssColor(withAlpha(s.error, 0.35))},
      {"%tipFill%", cssColor(AppColors::forBrightness(brightness_).tipFill())},
      {"%tipBorder%", cssColor(AppColors::forBrightness(brightness_).tipBorder())},
      {"%tipText%", cssColor(AppColors::forBrightness(brightness_).tipText())},
      {"%accentTint%", cssColor(withAlpha(QColor::fromRgba(kPrimary), 0.06))},
      // The PC session screens' own colours, alike in both themes.
      {"%tealHover%", cssColor(kSessionTeal.darker(108))},
      {"%teal8%", cssColor(withAlpha(kSessionTeal, 0.08))},
      {"%teal%", cssColor(kSessionTeal)},
      {"%kakaoHover%", cssColor(kKakaoYellow.darker(106))},
      {"%kakaoText%", cssColor(QColor::fromRgba(0xFF191919))},
      {"%kakao%", cssColor(kKakaoYellow)},
      {"%green12%", cssColor(withAlpha(kSessionGreen, 0.12))},
      {"%green10%", cssColor(withAlpha(kSessionGreen, 0.1))},
      {"%green%", cssColor(kSessionGreen)},
      {"%amberHover%", cssColor(kSessionAmber.darker(108))},
      {"%amber12%", cssColor(withAlpha(kSessionAmber, 0.12))},
      {"%amber10%", cssColor(withAlpha(kSessionAmber, 0.1))},
      {"%amber%", cssColor(kSessionAmber)},
      {"%primary10%", cssColor(withAlpha(s.primary, 0.10))},
      {"%panelBorder%", cssColor(AppColors::forBrightness(brightness_).panelBorder())},
      {"%panel%", cssColor(AppColors::forBrightness(brightness_).panelBackground())},
      {"%success15%", cssColor(withAlpha(AppColors::forBrightness(brightness_).success(), 0.15))},
      {"%primary40%", cssColor(withAlpha(s.primary, 0.40))},
      {"%lightBorder%", cssColor(AppColors::forBrightness(brightness_).border())},
      {"%tertiaryText%", cssColor(AppColors::forBrightness(brightness_).textTertiary())},
      // The fixed-expense list and the budget screens.
      {"%secondaryText50%", cssColor(withAlpha(secondaryTextColor(), 0.5))},
      {"%text50%", cssColor(withAlpha(textColor(), 0.5))},
      {"%dividerLight%", cssColor(AppColors::forBrightness(brightness_).dividerLight())},
      {"%onPrimary%", cssColor(s.onPrimary)},
      {"%primaryDark%", cssColor(s.primary.darker(130))},
      {"%card%", cssColor(AppColors::forBrightness(brightness_).cardBackground())},
      {"%lightBorder30%", cssColor(withAlpha(AppColors::forBrightness(brightness_).border(), 0.3))},
  };
  // Each turn replaces all occurrences of one placeholder, editing the sheet in place. The
  // inserted colours contain no %, so a value cannot be mistaken for a later placeholder.
  for (const auto& [placeholder, value] : values) sheet.replace(placeholder, value);
  return sheet;
}

}  // namespace brumelo
