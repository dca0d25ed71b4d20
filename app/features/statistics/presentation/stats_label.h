#pragma once
// Labels of the statistics screens: plain text (category and store names come from the user) in
// the theme's font at a given size, weight and colour.
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace brumelo {

QLabel* statsLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                   QWidget* parent = nullptr);
void setStatsLabelColor(QLabel* label, const QColor& color);

}  // namespace brumelo
