/*
 * Turns a fixed expense change into its text and into a hash. Both functions visit the variant
 * with one lambda per alternative, so an alternative added to it doesn't compile until both handle
 * it.
 */
#include "features/expense_entry/presentation/fixed_expense_change_info.h"

#include <QHashFunctions>

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {

QString FixedExpenseChangeInfo::toString() const {
  using record::text;
  return std::visit(
      overloaded{
          [](const Created& c) {
            return QStringLiteral("FixedExpenseChangeInfo.created(name: ") + c.name + QStringLiteral(", amount: ") +
                   text(c.amount) + QStringLiteral(", paymentDay: ") + text(c.paymentDay) +
                   QStringLiteral(", startYearMonth: ") + text(c.startYearMonth) + u')';
          },
          [](const FieldsChanged& f) {
            return QStringLiteral("FixedExpenseChangeInfo.fieldsChanged(name: ") + f.name +
                   QStringLiteral(", storeChanged: ") + text(f.storeChanged) + QStringLiteral(", amountChanged: ") +
                   text(f.amountChanged) + QStringLiteral(", dateChanged: ") + text(f.dateChanged) +
                   QStringLiteral(", categoryChanged: ") + text(f.categoryChanged) + u')';
          },
      },
      value_);
}

size_t qHash(const FixedExpenseChangeInfo& info, size_t seed) {
  QtPrivate::QHashCombine combine;
  // The index goes in first: Created mixes in 0 and FieldsChanged 1, so the two kinds start from
  // different seeds even under the same name.
  seed = combine(seed, info.value().index());
  return std::visit(overloaded{
                        [&](const FixedExpenseChangeInfo::Created& c) {
                          // Hash only what operator== compares, since equal values must hash
                          // alike. A field left out merely costs collisions, while hashing
                          // something that equality ignores would break QHash lookups.
                          return qHashMulti(seed, c.name, c.amount, c.paymentDay, c.startYearMonth);
                        },
                        [&](const FixedExpenseChangeInfo::FieldsChanged& f) {
                          return qHashMulti(seed, f.name, f.storeChanged, f.amountChanged, f.dateChanged,
                                            f.categoryChanged);
                        },
                    },
                    info.value());
}

}  // namespace brumelo
