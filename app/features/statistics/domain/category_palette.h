#pragma once
// The colours of categories in the statistics charts, by rank, and the grey of the grouped rest.
#include <QColor>
#include <array>

namespace brumelo {

extern const std::array<QColor, 8> categoryPalette;
extern const QColor otherCategoryColor;

}  // namespace brumelo
