#pragma once
// The budget settings' suggested share of the income.
#include <QtGlobal>

namespace brumelo {

class BudgetRecommendationService {
 public:
  // The budget as a share of the income, clamped to 0..1; 0.6 without an income above 0.
  double calculatePercentage(qint64 income, qint64 budget) const;
};

}  // namespace brumelo
