#pragma once
// One category of the analysis: its icon on a tint of its colour, name, share and amount, a bar of
// its share and, with a budget for the month, the budget and a pill of its use. A click opens it.
#include "features/statistics/domain/category_analysis_item.h"
#include "widgets/click_card.h"

namespace brumelo {

class CurrencyFormatter;
class PillLabel;

class CategoryAnalysisCard : public ClickCard {
  Q_OBJECT

 public:
  CategoryAnalysisCard(const CategoryAnalysisItem& item, const QColor& color, const CurrencyFormatter& formatter,
                       QWidget* parent = nullptr);

  PillLabel* budgetPill() const { return pill_; }  // null without a budget

 private:
  PillLabel* pill_ = nullptr;
};

// The pill's colour by the budget use: red over, orange from 80 %, else green.
QColor budgetStatusColor(const CategoryAnalysisItem& item);

}  // namespace brumelo
