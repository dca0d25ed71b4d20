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
};

QString styleRoleName(StyleRole role);

// Sets the role and re-polishes the widget so the style applies at once.
void setStyleRole(QWidget* widget, StyleRole role);

QFrame* makeDivider(QWidget* parent = nullptr, bool vertical = false);

}  // namespace brumelo
