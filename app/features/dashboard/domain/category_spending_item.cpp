/*
 * Groups a list of expenses into one coloured amount per category name and sorts the groups for
 * display. Grouping goes by the resolved name, not the id, and the colour is looked up from that
 * name once, when its group is created.
 */
#include "features/dashboard/domain/category_spending_item.h"
#include "core/saturating_add.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace brumelo {

// The match is exact, so a longer name containing a listed one gets the grey fallback.
QColor getCategorySpendingColor(const QString& categoryName) {
  static const QHash<QString, QRgb> colors{
      {QStringLiteral("식비"), 0xFFEF4444},   {QStringLiteral("음식"), 0xFFEF4444},
      {QStringLiteral("카페"), 0xFF60A5FA},   {QStringLiteral("카페/디저트"), 0xFF60A5FA},
      {QStringLiteral("교통"), 0xFF8B5CF6},   {QStringLiteral("교통비"), 0xFF8B5CF6},
      {QStringLiteral("쇼핑"), 0xFFEC4899},   {QStringLiteral("생활"), 0xFF22C55E},
      {QStringLiteral("생활비"), 0xFF22C55E}, {QStringLiteral("의료"), 0xFFEF4444},
      {QStringLiteral("의료비"), 0xFFEF4444}, {QStringLiteral("문화"), 0xFF6366F1},
      {QStringLiteral("여가"), 0xFF6366F1},
  };
  return QColor::fromRgba(colors.value(categoryName, 0xFF6B7280));
}

std::vector<CategorySpendingItem> spendingByCategoryName(const std::vector<Expense>& expenses,
                                                         const std::function<QString(const QString&)>& nameOf) {
  std::vector<CategorySpendingItem> items;
  QHash<QString, std::size_t> indexByName;
  for (const Expense& expense : expenses) {
    if (expense.isFixedExpense || expense.isExcludedFromBudget) continue;
    const QString name = nameOf(expense.categoryId);
    auto found = indexByName.constFind(name);
    if (found == indexByName.constEnd()) {
      // The map stores a position, not a pointer, because `items` may move its elements as it
      // grows. The size is read before the push, which makes it the index of the new item.
      found = indexByName.insert(name, items.size());
      items.push_back({name, 0, getCategorySpendingColor(name)});
    }
    items[*found].amount = saturatingAdd(items[*found].amount, roundedAmount(expense.amount));
  }
  // Being stable, the sort leaves categories with equal amounts in the order in which they first
  // appeared among the expenses.
  std::stable_sort(items.begin(), items.end(),
                   [](const CategorySpendingItem& a, const CategorySpendingItem& b) { return a.amount > b.amount; });
  return items;
}

}  // namespace brumelo
