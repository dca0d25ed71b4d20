#pragma once
// The colours of the statistics tab and its charts, for the theme in force: one accent teal, the
// budget verdict colours and the tab's own texts and borders.
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace brumelo {

struct StatsPalette {
  QColor accent{0xFF00B4B4};   // titles' icons, selected states, the teal series
  QColor spent{0xFF008B8B};    // spending within budget
  QColor over{0xFFEF4444};     // over budget, excess
  QColor warning{0xFFF59E0B};  // warnings, no-spend days
  QColor good{0xFF22C55E};     // within budget, savings, decrease
  QColor textSecondary;        // 5A7C79 / A0A0A0
  QColor textPrimary;          // 111817 / white
  QColor border;               // borders, empty cells, bar tracks: F1F5F9 / 334155
  QColor surface;              // a table header's plain background: white / 1E1E1E

  static StatsPalette of(const QWidget* context = nullptr);
};

// `color` with its alpha set to `opacity` (0 to 1).
QColor withOpacity(QColor color, double opacity);

// A plain-text label of the given size, weight and colour (invalid: the page's text colour).
QLabel* makeStatsLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal,
                       const QColor& color = {}, QWidget* parent = nullptr);

}  // namespace brumelo
