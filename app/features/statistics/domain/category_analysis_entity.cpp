/*
 * Partial copies, a text form, equality and a hash for an analysis. Equality and the hash both
 * pass the two dates through the record helpers and then take in the total and the category list.
 * The two cover the same four fields and have to stay in step: a field compared but not hashed is
 * allowed, one hashed but not compared would break hash lookups.
 */
#include "features/statistics/domain/category_analysis_entity.h"

#include "core/record_value.h"

namespace brumelo {

CategoryAnalysisEntity CategoryAnalysisEntity::copyWith(const Changes& c) const {
  CategoryAnalysisEntity copy = *this;
  if (c.startDate) copy.startDate = *c.startDate;
  if (c.endDate) copy.endDate = *c.endDate;
  if (c.totalAmount) copy.totalAmount = *c.totalAmount;
  // The list is replaced whole, and totalAmount is not reckoned anew from it.
  if (c.categories) copy.categories = *c.categories;
  return copy;
}

QString CategoryAnalysisEntity::toString() const {
  return QStringLiteral("CategoryAnalysisEntity(startDate: ") + record::text(startDate) +
         QStringLiteral(", endDate: ") + record::text(endDate) + QStringLiteral(", totalAmount: ") +
         record::text(totalAmount) + QStringLiteral(", categories: ") +
         record::listText(categories, [](const CategoryAnalysisItem& item) { return item.toString(); }) + u')';
}

bool CategoryAnalysisEntity::operator==(const CategoryAnalysisEntity& other) const {
  return record::sameTime(startDate, other.startDate) && record::sameTime(endDate, other.endDate) &&
         totalAmount == other.totalAmount && categories == other.categories;
}

size_t qHash(const CategoryAnalysisEntity& entity, size_t seed) {
  seed = record::timeHash(entity.startDate, seed);
  seed = record::timeHash(entity.endDate, seed);
  seed = qHashMulti(seed, entity.totalAmount);
  return record::listHash(entity.categories, seed);
}

}  // namespace brumelo
