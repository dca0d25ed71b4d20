#pragma once
// The sizes every screen is laid out with: spacing steps, corner radii, icon and control sizes,
// type sizes and the focus ring. Screens take them from here instead of writing numbers of their
// own, so that one change moves every screen alike.
//
//   layout->setContentsMargins(Metrics::spaceXl, Metrics::spaceL, Metrics::spaceXl, Metrics::spaceL);
//   button->setFixedSize(Metrics::iconButton, Metrics::iconButton);
namespace brumelo::Metrics {

// Spacing steps between and around controls.
inline constexpr int spaceXxs = 2;
inline constexpr int spaceXs = 4;
inline constexpr int spaceS = 8;
inline constexpr int spaceM = 12;
inline constexpr int spaceL = 16;
inline constexpr int spaceXl = 20;
inline constexpr int spaceXxl = 24;

// Corner radii.
inline constexpr int radiusSmall = 8;    // chips, cells, the message bar
inline constexpr int radiusMedium = 12;  // fields, inner boxes, clickable rows
inline constexpr int radiusLarge = 16;   // cards, filled buttons, dialogs
inline constexpr int radiusSheet = 20;   // the top corners of a bottom sheet

// Icons and controls.
inline constexpr int iconSmall = 18;       // an icon inside a button's text
inline constexpr int icon = 24;            // an icon button's glyph, a title's icon
inline constexpr int iconLarge = 40;       // a dialog's header icon
inline constexpr int iconHero = 64;        // the icon of an error or empty view
inline constexpr int iconButton = 40;      // the square of an icon button
inline constexpr int controlHeight = 44;   // a full-width button
inline constexpr int touchTarget = 48;     // a tall button or row
inline constexpr int focusRingWidth = 2;   // the line that shows keyboard focus
inline constexpr int dialogWidth = 420;    // an in-window dialog's card
inline constexpr int sheetMaxWidth = 560;  // a bottom sheet and the message bar at most
inline constexpr int sheetHandleWidth = 40;
inline constexpr int sheetHandleHeight = 4;
inline constexpr int backdropAlpha = 110;  // the dimming behind a dialog or sheet (0-255)
inline constexpr int tallButton = 52;      // a form's save button (the fixed-expense entry)

// Type sizes in pixels.
inline constexpr int textCaption = 12;
inline constexpr int textSmall = 13;
inline constexpr int textBody = 14;
inline constexpr int textBodyLarge = 15;
inline constexpr int textTitle = 16;
inline constexpr int textTitleLarge = 18;
inline constexpr int textHeadline = 22;
inline constexpr int textFigure = 24;       // a panel's large total (the dashboard's month)
inline constexpr int textFigureLarge = 28;  // the dashboard's remaining allowance

}  // namespace brumelo::Metrics
