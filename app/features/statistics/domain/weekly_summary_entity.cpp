/*
 * Copies, prints, compares and hashes a week's summary field by field. Equality and the hash cover
 * the same six fields and pass the two times through the record helpers; a field added to the hash
 * must be added to equality too, or equal summaries could hash differently.
 */
#include "features/statistics/domain/weekly_summary_entity.h"

#include <QHashFunctions>

#include "core/record_value.h"
#include "models/purchase_item.h"

namespace brumelo {

// The braces fill the struct by position, so the order here must follow the declaration order of
// the fields. A change that holds an empty list replaces the old list, while an unset one keeps
// it.
WeeklySummaryEntity WeeklySummaryEntity::copyWith(const WeeklySummaryEntityChanges& changes) const {
  return {changes.weekStart.value_or(weekStart),     changes.weekEnd.value_or(weekEnd),
          changes.totalAmount.value_or(totalAmount), changes.changePercentage.value_or(changePercentage),
          changes.dailyData.value_or(dailyData),     changes.topCategories.value_or(topCategories)};
}

QString WeeklySummaryEntity::toString() const {
  return QStringLiteral("WeeklySummaryEntity(weekStart: ") + record::text(weekStart) + QStringLiteral(", weekEnd: ") +
         record::text(weekEnd) + QStringLiteral(", totalAmount: ") + record::text(totalAmount) +
         QStringLiteral(", changePercentage: ") + jsonRealText(changePercentage) + QStringLiteral(", dailyData: ") +
         record::listText(dailyData, [](const DailyExpenseData& d) { return d.toString(); }) +
         QStringLiteral(", topCategories: ") +
         record::listText(topCategories, [](const CategorySummary& c) { return c.toString(); }) + u')';
}

bool WeeklySummaryEntity::operator==(const WeeklySummaryEntity& other) const {
  return record::sameTime(weekStart, other.weekStart) && record::sameTime(weekEnd, other.weekEnd) &&
         totalAmount == other.totalAmount && changePercentage == other.changePercentage &&
         dailyData == other.dailyData && topCategories == other.topCategories;
}

size_t qHash(const WeeklySummaryEntity& summary, size_t seed) {
  // The seed is handed on from step to step, so the final hash depends on the times, the numbers
  // and both lists.
  seed = record::timeHash(summary.weekEnd, record::timeHash(summary.weekStart, seed));
  seed = qHashMulti(seed, summary.totalAmount, summary.changePercentage);
  return record::listHash(summary.topCategories, record::listHash(summary.dailyData, seed));
}

}  // namespace brumelo
