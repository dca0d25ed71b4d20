#pragma once
// "This Month's Installments" of the budget settings: the month's installment rows by date with
// their total; a click on a row opens its expense. Without rows the section takes no space.
#include <QWidget>
#include <functional>
#include <vector>

#include "models/expense.h"

namespace brumelo {

class CurrencyFormatter;

class InstallmentSection : public QWidget {
  Q_OBJECT

 public:
  // `iconOf` gives a category id's icon name.
  InstallmentSection(const std::vector<Expense>& installments, qint64 totalAmount, bool loading,
                     const CurrencyFormatter& formatter, std::function<QString(const QString&)> iconOf,
                     std::function<void(const Expense&)> onOpen, QWidget* parent = nullptr);

  bool isEmptySection() const { return empty_; }

 private:
  bool empty_ = false;
};

// "2/12회차 · 25일": the position in the series (1 when unknown) and the day of the month. The
// words stay Korean in every language.
QString installmentBadgeText(const Expense& installment);

}  // namespace brumelo
