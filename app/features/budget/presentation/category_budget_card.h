#pragma once
// One category's budget with this month's spending: usage in colour, a bar and the remainder.
#include "features/budget/domain/category_budget_entity.h"
#include "widgets/click_card.h"

class QLabel;

namespace brumelo {

class CurrencyFormatter;

class CategoryBudgetCard : public ClickCard {
  Q_OBJECT

 public:
  CategoryBudgetCard(const CategoryBudgetEntity& entry, const CurrencyFormatter& formatter, QWidget* parent = nullptr);

  // Red from 100 % used, orange from 80 %, the primary colour below.
  QColor accent() const { return accent_; }
  QLabel* usageLabel() const { return usage_; }
  QLabel* remainderLabel() const { return remainder_; }

 private:
  QColor accent_;
  QLabel* usage_;
  QLabel* remainder_;
};

}  // namespace brumelo
