#pragma once
// The budget settings' list of categories that have a budget, and the way to set them.
#include <QWidget>
#include <functional>
#include <vector>

#include "features/budget/domain/category_budget_entity.h"

class QPushButton;

namespace brumelo {

class CurrencyFormatter;

class CategoryBudgetSection : public QWidget {
  Q_OBJECT

 public:
  // `failure`: why the entries could not be read, shown in their place (empty when they were).
  CategoryBudgetSection(const std::vector<CategoryBudgetEntity>& entries, bool loading, const QString& failure,
                        const CurrencyFormatter& formatter, std::function<void()> onTap, QWidget* parent = nullptr);

  QPushButton* setButton() const { return button_; }

 private:
  QPushButton* button_;
};

// A centred spinner for a part of a screen that is still loading.
QWidget* makeBudgetBusyIndicator(QWidget* parent);

}  // namespace brumelo
