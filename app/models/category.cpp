/*
 * Converts a category to and from its database row and makes changed copies. Reading is strict
 * about id, name and emoji, while the other columns fall back to a default when they hold no
 * integer.
 */
#include "models/category.h"

#include <QHashFunctions>

#include "core/error.h"

namespace brumelo {
namespace {

QString requiredText(const Row& row, const QString& column) {
  const SqlValue* v = row.find(column);
  if (!v || !v->isText()) {
    throw AppException(QStringLiteral("Category row: \"") + column + QStringLiteral("\" must be text"));
  }
  return *v->text();
}

}  // namespace

Row Category::toMap() const {
  return Row{{QStringLiteral("id"), id},
             {QStringLiteral("name"), name},
             {QStringLiteral("emoji"), emoji},
             {QStringLiteral("sortOrder"), sortOrder},
             {QStringLiteral("isDefault"), isDefault},
             {QStringLiteral("budget_amount"), budgetAmount}};
}

Category Category::fromMap(const Row& row) {
  Category c;
  c.id = requiredText(row, QStringLiteral("id"));
  c.name = requiredText(row, QStringLiteral("name"));
  c.emoji = requiredText(row, QStringLiteral("emoji"));
  c.sortOrder = static_cast<int>(row.value(QStringLiteral("sortOrder")).integer().value_or(0));
  // Only 1 counts as true; 0, 2 and a missing integer all read as false.
  c.isDefault = row.value(QStringLiteral("isDefault")).integer() == 1;
  c.budgetAmount = row.value(QStringLiteral("budget_amount")).integer();
  return c;
}

Category Category::copyWith(const CategoryChanges& changes) const {
  Category copy = *this;
  if (changes.name) copy.name = *changes.name;
  if (changes.emoji) copy.emoji = *changes.emoji;
  // Clearing wins over a new amount: with clearBudgetAmount set and budgetAmount 500, the copy has
  // no budget. The flag is needed because an empty budgetAmount means "unchanged".
  if (changes.clearBudgetAmount) {
    copy.budgetAmount.reset();
  } else if (changes.budgetAmount) {
    copy.budgetAmount = changes.budgetAmount;
  }
  return copy;
}

size_t qHash(const Category& value, size_t seed) { return qHash(value.id, seed); }

}  // namespace brumelo
