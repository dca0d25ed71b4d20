#pragma once
// The week's largest categories: a rank, the icon, the name and share, the amount in the cards'
// format; or a line that the week has no spending.
#include <QWidget>
#include <vector>

#include "core/currency/currency_config.h"
#include "features/statistics/domain/category_summary.h"

namespace brumelo {

class TopCategoriesCard : public QWidget {
  Q_OBJECT

 public:
  TopCategoriesCard(const std::vector<CategorySummary>& categories, const CurrencyConfig& config,
                    QWidget* parent = nullptr);
};

// The colour of the rank circle: gold, silver, bronze.
QColor topCategoryRankColor(int rank);

}  // namespace brumelo
