#pragma once
// Labels of plain text (category and store names come from the user) in the theme's font at a
// given size, weight and colour:
//
//   layout->addWidget(makePlainLabel(name, Metrics::textBody, QFont::DemiBold, colors.textPrimary(), box));
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace brumelo {

// `color` invalid: the palette's text colour.
QLabel* makePlainLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal,
                       const QColor& color = {}, QWidget* parent = nullptr);
void setLabelColor(QLabel* label, const QColor& color);

}  // namespace brumelo
