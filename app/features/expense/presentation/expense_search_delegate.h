#pragma once
// Paints the search results: a day heading on a tinted band, an expense as the full list row
// (grouped by day), or a compact row (flat): the short date over the time, the category's icon
// tile, the store over the category name, and the amount. Texts are drawn as plain text and
// elided; the row under the keyboard or the mouse is tinted.
#include <QDate>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

#include "core/currency/currency_formatter.h"

namespace brumelo {

class CategoryService;
class ExpenseSearchListModel;

class ExpenseSearchDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kHeadingHeight = 36;
  static constexpr int kCompactHeight = 60;

  ExpenseSearchDelegate(const ExpenseSearchListModel* model, std::shared_ptr<const CategoryService> categories,
                        std::function<QDate()> today, QObject* parent = nullptr);

  void setFormatter(const CurrencyFormatter& formatter) { formatter_ = formatter; }
  void setGrouped(bool grouped) { grouped_ = grouped; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // "원", "円" or "$" after an amount of the full row.
  static QString currencySuffix(const CurrencyFormatter& formatter);

 private:
  void paintHeading(QPainter& painter, const QStyleOptionViewItem& option, const QDate& day) const;
  void paintCompact(QPainter& painter, const QStyleOptionViewItem& option, int row) const;

  const ExpenseSearchListModel* model_;
  std::shared_ptr<const CategoryService> categories_;
  std::function<QDate()> today_;
  CurrencyFormatter formatter_{KrwConfig()};
  bool grouped_ = true;
};

}  // namespace brumelo
