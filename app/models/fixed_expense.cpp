/*
 * Converts a recurring monthly expense to and from its database row, and makes new records,
 * changed copies, a text form and a hash. fromMap refuses a wrong type in a required column by way
 * of rejectColumn, which throws, while damaged skipped months read as none. copyWith and
 * addSkippedMonth leave the record they are called on untouched and return a value. The column
 * names in toMap and fromMap have to match, since each method spells them out for itself.
 */
#include "models/fixed_expense.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <algorithm>

#include "core/error.h"

namespace brumelo {
namespace {

// A missing column and one of another type are refused alike. rejectColumn does not return, so the
// dereferences below it are reached only with a text value.
QString requiredFixedText(const Row& row, const QString& column) {
  const SqlValue* v = row.find(column);
  if (!v || !v->isText()) FixedExpense::rejectColumn(column, "text");
  return *v->text();
}

qint64 requiredInt(const Row& row, const QString& column) {
  const SqlValue* v = row.find(column);
  if (!v || !v->isInteger()) FixedExpense::rejectColumn(column, "an integer");
  return *v->integer();
}

}  // namespace

// For the column amount and "an integer" the message reads: FixedExpense row: "amount" must be an
// integer.
void FixedExpense::rejectColumn(const QString& column, const char* expected) {
  throw AppException(QStringLiteral("FixedExpense row: \"") + column + QStringLiteral("\" must be ") +
                     QString::fromLatin1(expected));
}

// Works in two stages: a value that is not a JSON array gives an empty list, while inside a
// readable array each element is judged alone, so one bad element does not cost the others.
QList<int> FixedExpense::readSkippedMonths(const SqlValue& stored) {
  const auto text = stored.text();
  if (!text || text->isEmpty()) return {};
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return {};
  QList<int> months;
  for (const QJsonValue& element : document.array()) {
    // Only whole numbers are month keys; anything else in the array is passed over.
    if (element.isDouble() && element.toDouble() == static_cast<double>(element.toInt())) {
      // toInt() answers 0 for a number that is fractional or outside int, so the comparison drops
      // it: 202401 equals its int form and is kept, but 202401.5 is compared with 0 and passed
      // over.
      months << element.toInt();
    }
  }
  return months;
}

FixedExpense FixedExpense::create(const CreateArgs& args, qint64 nowMillis) {
  FixedExpense f;
  f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  f.name = args.name;
  f.amount = args.amount;
  // A day of 0 becomes 1 and 45 becomes 31. The clamp is applied here alone; fromMap and copyWith
  // take the day as given.
  f.paymentDay = std::clamp(args.paymentDay, 1, 31);
  f.categoryId = args.categoryId;
  f.isActive = true;
  f.lastRegisteredMonth = args.lastRegisteredMonth;
  f.isExcludedFromBudget = args.isExcludedFromBudget;
  f.createdAt = nowMillis;
  return f;
}

Row FixedExpense::toMap() const {
  SqlValue skipped;
  // An empty list leaves the value default-constructed instead of writing "[]". Otherwise 202401
  // and 202403 become [202401,202403], which readSkippedMonths parses back in the same order.
  if (!skippedMonths.isEmpty()) {
    QStringList parts;
    for (int month : skippedMonths) parts << QString::number(month);
    skipped = QStringLiteral("[") + parts.join(QLatin1Char(',')) + QStringLiteral("]");
  }
  return Row{{QStringLiteral("id"), id},
             {QStringLiteral("name"), name},
             {QStringLiteral("amount"), amount},
             {QStringLiteral("payment_day"), paymentDay},
             {QStringLiteral("category_id"), categoryId},
             {QStringLiteral("is_active"), isActive},
             {QStringLiteral("last_registered_month"), lastRegisteredMonth},
             {QStringLiteral("skipped_months"), skipped},
             {QStringLiteral("is_excluded_from_budget"), isExcludedFromBudget},
             {QStringLiteral("created_at"), createdAt}};
}

// The required columns are checked first, so a row with several bad columns is reported by the
// first one met in this order.
FixedExpense FixedExpense::fromMap(const Row& row) {
  FixedExpense f;
  f.id = requiredFixedText(row, QStringLiteral("id"));
  f.name = requiredFixedText(row, QStringLiteral("name"));
  f.amount = requiredInt(row, QStringLiteral("amount"));
  f.paymentDay = static_cast<int>(requiredInt(row, QStringLiteral("payment_day")));
  f.createdAt = requiredInt(row, QStringLiteral("created_at"));
  // Any integer other than 1 reads as inactive; a value that is not an integer throws.
  f.isActive = requiredInt(row, QStringLiteral("is_active")) == 1;
  const SqlValue category = row.value(QStringLiteral("category_id"));
  if (!category.isNull() && !category.isText()) rejectColumn(QStringLiteral("category_id"), "text or null");
  f.categoryId = category.text();
  const SqlValue last = row.value(QStringLiteral("last_registered_month"));
  if (!last.isNull() && !last.isInteger()) rejectColumn(QStringLiteral("last_registered_month"), "an integer or null");
  if (last.isInteger()) f.lastRegisteredMonth = static_cast<int>(*last.integer());
  f.skippedMonths = readSkippedMonths(row.value(QStringLiteral("skipped_months")));
  // Unlike is_active, this flag is lenient: integer() gives an optional, and an empty one does not
  // equal 1, so the flag reads as false without an exception.
  f.isExcludedFromBudget = row.value(QStringLiteral("is_excluded_from_budget")).integer() == 1;
  return f;
}

// The id and creation time cannot be changed this way. For categoryId and lastRegisteredMonth the
// dereference yields the inner optional, so a given but empty one clears the field.
FixedExpense FixedExpense::copyWith(const FixedExpenseChanges& c) const {
  FixedExpense copy = *this;
  if (c.name) copy.name = *c.name;
  if (c.amount) copy.amount = *c.amount;
  if (c.paymentDay) copy.paymentDay = *c.paymentDay;
  if (c.categoryId) copy.categoryId = *c.categoryId;
  if (c.isActive) copy.isActive = *c.isActive;
  if (c.lastRegisteredMonth) copy.lastRegisteredMonth = *c.lastRegisteredMonth;
  if (c.skippedMonths) copy.skippedMonths = *c.skippedMonths;
  if (c.isExcludedFromBudget) copy.isExcludedFromBudget = *c.isExcludedFromBudget;
  return copy;
}

FixedExpense FixedExpense::addSkippedMonth(int year, int month) const {
  // March 2024 gives 2024 × 100 + 3 = 202403. Keys are unambiguous as long as month stays within
  // 1…12.
  const int key = year * 100 + month;
  if (skippedMonths.contains(key)) return *this;
  FixedExpense copy = *this;
  copy.skippedMonths.append(key);
  return copy;
}

QString FixedExpense::toString() const {
  QStringList months;
  for (int m : skippedMonths) months << QString::number(m);
  // Prints an optional as its value or the word null. The branch must be chosen at compile time,
  // because QString::number would not compile for a QString.
  auto opt = [](const auto& v) -> QString {
    if (!v) return QStringLiteral("null");
    if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, QString>)
      return *v;
    else
      return QString::number(*v);
  };
  auto boolText = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
  return QStringLiteral("FixedExpense(id: ") + id + QStringLiteral(", name: ") + name + QStringLiteral(", amount: ") +
         QString::number(amount) + QStringLiteral(", paymentDay: ") + QString::number(paymentDay) +
         QStringLiteral(", categoryId: ") + opt(categoryId) + QStringLiteral(", isActive: ") + boolText(isActive) +
         QStringLiteral(", lastRegisteredMonth: ") + opt(lastRegisteredMonth) + QStringLiteral(", skippedMonths: [") +
         months.join(QStringLiteral(", ")) + QStringLiteral("], isExcludedFromBudget: ") +
         boolText(isExcludedFromBudget) + QStringLiteral(", createdAt: ") + QString::number(createdAt) +
         QStringLiteral(")");
}

// Takes in the same fields as the defaulted equality, so equal records hash alike; a field added
// to the struct can be added here too.
size_t qHash(const FixedExpense& f, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, f.id);
  seed = combine(seed, f.name);
  seed = combine(seed, f.amount);
  seed = combine(seed, f.paymentDay);
  seed = combine(seed, f.categoryId.value_or(QString()));
  // The presence flag tells a missing category from an empty one, which the value_or above folds
  // into the same text.
  seed = combine(seed, f.categoryId.has_value());
  seed = combine(seed, f.isActive);
  seed = combine(seed, f.lastRegisteredMonth.value_or(-1));
  // Order counts here as it does in the list's equality: the same months added in another order
  // make a different record.
  for (int m : f.skippedMonths) seed = combine(seed, m);
  seed = combine(seed, f.isExcludedFromBudget);
  seed = combine(seed, f.createdAt);
  return seed;
}

}  // namespace brumelo
