/*
 * Defines the chart colours once for the whole program. A category's place in the list picks its
 * entry, so reordering the array recolours the charts.
 */
#include "features/statistics/domain/category_palette.h"

namespace brumelo {

const std::array<QColor, 8> categoryPalette{QColor(0x63, 0x66, 0xF1), QColor(0x22, 0xC5, 0x5E),
                                            QColor(0xF5, 0x9E, 0x0B), QColor(0xEC, 0x48, 0x99),
                                            QColor(0x00, 0xB4, 0xB4), QColor(0xF9, 0x73, 0x16),
                                            QColor(0x8B, 0x5C, 0xF6), QColor(0x06, 0xB6, 0xD4)};

const QColor otherCategoryColor(0x9C, 0xA3, 0xAF);

}  // namespace brumelo
