#pragma once
// Component styles of the theme, picked per widget:
//
//   auto* save = new QPushButton(tr3("저장", "保存", "Save"));          // filled by default
//   setStyleRole(cancel, StyleRole::outlinedButton);
//   setStyleRole(panel, StyleRole::card);                               // a QFrame
//
// The role is the dynamic property "styleRole" that the theme's style sheet selects on.
#include <QString>

class QWidget;
class QFrame;

namespace brumelo {

enum class StyleRole {
  filledButton,          // QPushButton: primary fill, white text, radius 16 (the default look)
  outlinedButton,        // QPushButton: primary text, 1-point primary border
  textButton,            // QPushButton: primary text only
  floatingActionButton,  // QPushButton: primary circle with a white glyph (its size is fixed here)
  chip,                  // checkable QPushButton: field fill, primary tint when checked, radius 8
  card,                  // QFrame: surface, radius 16, elevation 2 (a soft shadow)
  divider,               // QFrame: a 1-point horizontal line in the divider colour
  verticalDivider,       // QFrame: a 1-point vertical line
  messageBar,            // QFrame: dark bar, white text, radius 8
  appBar,                // QFrame: page background
  appBarTitle,           // QLabel: 16 points, semi-bold, text colour
  navigationBar,         // QFrame: 56 high on the surface colour
  tonalButton,           // QPushButton: primary text on a faint primary fill (a view's retry)
  dangerButton,          // QPushButton: white text on the error red
  successButton,         // QPushButton: white text on the success green
  infoButton,            // QPushButton: white text on blue
  outlinedDangerButton,  // QPushButton: error-red text and border
  dangerTextButton,      // QPushButton: error-red text only
  secondaryText,         // QLabel: the secondary text colour (dimmed: at half strength)
  captionText,           // QLabel: 12 points in the secondary text colour
  errorText,             // QLabel: 15 points in the error colour
  sheetTitle,            // QLabel: 17 points, bold, text colour
  emptyTitle,            // QLabel: 16 points in the secondary text colour
  // The fixed-expense and budget screens:
  tintedHeader,    // QFrame: a faint primary band with a divider under it (the fixed-expense total)
  headlineAmount,  // QLabel: 22 points, bold, primary (the fixed-expense total)
  bodyLargeText,   // QLabel: 15 points in the text colour (the fixed-expense total's title)
  sectionBand,     // QLabel: a full-width band, 13 points semi-bold, secondary text (payment days)
  fieldLabel,      // QLabel: 13 points semi-bold in the tertiary text colour (a form's field labels)
  errorBox,        // QFrame: a faint error fill, radius 8, its labels in the error colour (a form's error)
  noticeBanner,    // QLabel: a faint band of secondary text with room around it (the category budget hint)
  // The data management screen and the dashboard:
  errorLabel,  // QLabel: the error colour at the label's own size, faded when disabled
  statusBox,   // QFrame: a faint primary fill, radius 12 (a running operation's status)
  tipBox,      // QFrame: an amber note with its border, radius 12
  tipText,     // QLabel: the amber note's text colour
  dangerCard,  // QFrame: a faint error fill with an error border, radius 16
  accentTint,  // QFrame: the dashboard's teal at 6 %, radius 8 (the encouragement box)
  // The PC session screens (login gate, activation overlay, session timer, pairing code):
  connectPcButton,            // QPushButton: teal fill, white text, radius 12 (Connect PC)
  kakaoButton,                // QPushButton: Kakao yellow with near-black text (Kakao sign-in)
  qrTile,                     // QFrame: white tile, radius 12, under the pairing QR code
  pairingCodeBox,             // QFrame: faint teal with a 2-point teal border, radius 12
  sessionTimerBox,            // QFrame: faint green, radius 8 (the session timer, time to spare)
  sessionTimerBoxWarning,     // QFrame: faint amber, radius 8 (the session timer, 5 minutes or less)
  sessionTimerButton,         // QPushButton: green text on no fill (the session timer's Extend)
  sessionTimerButtonWarning,  // QPushButton: amber text on no fill
  // The expense table (filter panel, result panel, row menu) and the expense entry screen:
  pillChip,       // checkable QPushButton: a pill, 13-pixel secondary text on the surface with a light
                  // border; checked: semi-bold primary text on a faint primary fill (the period chips,
                  // which are as wide as their semi-bold label)
  countBadge,     // QLabel: 12 points, semi-bold primary text on a faint primary pill (a result count)
  accentText,     // QLabel: the primary colour (a chosen range, a link-like note)
  checkListItem,  // QCheckBox: secondary text, the text colour once ticked (a category checklist)
  successText,    // QLabel: semi-bold success green (a paid-off badge)
  successChip,    // QPushButton: semi-bold success green on a faint green, radius 8 (pay off)
  fieldButton,    // QPushButton: drawn as a text field, text at the left (a date that opens a picker)
  tertiaryText,   // QLabel: the tertiary text colour (a form's field labels)
  tallMenu,       // QMenu: items a touch target high (a row's context menu)
  errorPanel,     // QFrame: a faint error fill with radius 12; its labels in the error colour
  summaryBox,     // QFrame: the panel fill and border, radius 12 (a dialog's figures)
  noticeBox,      // QFrame: a faint primary fill, radius 12 (a dialog's notes)
  // The fixed-expense list, its day picker, and the budget screens' fields and panels. A label or
  // cell with the property "dimmed" (a paused fixed expense) or "selected" (the chosen day) set to
  // true before its role takes the variant noted.
  listTile,           // QFrame: a row on the surface with a faint line under it, the panel fill when focused
  iconTile,           // QLabel: a glyph on the panel fill, radius 8 (a row's stand-in icon)
  tileName,           // QLabel: 15 points, medium, text colour; dimmed: half-faded and struck through
  tileBadge,          // QLabel: 10 points of secondary text on the panel fill, radius 4 (a row's flag)
  pickerField,        // QPushButton: drawn as a panel-filled field holding its own labels (the payment day)
  pickerFieldText,    // QLabel: 15 points, semi-bold, on no fill (the picker field's value)
  dayCell,            // QPushButton: a day of the day picker on the panel fill; selected: primary, bold
  transparentScroll,  // QScrollArea: no fill of its own nor of its viewport (a sheet's scrolling grid)
  amountField,        // QLineEdit: primary text with room around it (the monthly budget's amount)
  inlineAmount,       // QLineEdit: borderless, bold primary text (a category's set budget)
  inlineAmountUnset,  // QLineEdit: borderless, tertiary text (a category without a budget)
  outlinedPanel,      // QFrame: the card fill with a light border, radius 12 (the installments' list)
  bannerBox,          // QFrame: the faint banner fill, radius 12 (the category budgets' empty note)
  inputBar,           // QFrame: the panel fill with a light line on top (the new category's input row)
  roomyField,         // QLineEdit: a faint border, radius 12, generous padding; primary border when focused
  // The AI usage screen:
  amberButton,  // QPushButton: white text on amber (watch an ad for bonus analyses)
};

QString styleRoleName(StyleRole role);

// Sets the role and re-polishes the widget so the style applies at once.
void setStyleRole(QWidget* widget, StyleRole role);

QFrame* makeDivider(QWidget* parent = nullptr, bool vertical = false);

}  // namespace brumelo
