/*
 * Converts loosely typed route input into argument structs and back into name and value lines for
 * display. fromExtras and fromRoute leave an optional unset when its input is missing or unusable,
 * and describe() then omits it.
 */
#include "features/main/presentation/route_arguments.h"

#include <limits>

namespace brumelo {
namespace {

// Narrows the 64-bit value only when it fits: "year=3000000000" exceeds the int maximum and counts
// as missing instead of wrapping.
std::optional<int> intQuery(const RouteState& state, const QString& name) {
  const std::optional<qint64> value = state.intQueryParameter(name);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

// `value` is an optional, tested and then dereferenced. QVariant does the formatting, so an id of
// 12 becomes "12" and a string stays as it is.
void addIf(ScreenArguments& list, const QString& name, const auto& value) {
  if (value) list.append({name, QVariant::fromValue(*value).toString()});
}

}  // namespace

// The view and edit ids are not read from the extras and stay unset in the result.
ExpenseEntryArguments ExpenseEntryArguments::fromExtras(const QVariantMap& extras) {
  ExpenseEntryArguments arguments;
  // A key given with a null value (an optional the caller did not have) counts as missing.
  const QVariant parsedData = extras.value(QStringLiteral("parsedData"));
  if (!parsedData.isNull()) arguments.parsedData = parsedData;
  const QVariant imagePath = extras.value(QStringLiteral("imagePath"));
  if (!imagePath.isNull()) arguments.imagePath = imagePath.toString();
  const QDateTime date = extras.value(QStringLiteral("date")).toDateTime();
  // A missing key and a value that does not convert both give an invalid date, so one test covers
  // them.
  if (date.isValid()) arguments.date = date;
  return arguments;
}

ScreenArguments ExpenseEntryArguments::describe() const {
  ScreenArguments list;
  // The variant may hold a type with no text form, so only its presence is shown.
  if (parsedData) list.append({QStringLiteral("parsedData"), QStringLiteral("(given)")});
  addIf(list, QStringLiteral("imagePath"), imagePath);
  if (date) list.append({QStringLiteral("date"), date->toString(Qt::ISODate)});
  addIf(list, QStringLiteral("viewExpenseId"), viewExpenseId);
  addIf(list, QStringLiteral("editExpenseId"), editExpenseId);
  return list;
}

ExpenseSearchArguments ExpenseSearchArguments::fromRoute(const RouteState& state) {
  ExpenseSearchArguments arguments;
  arguments.category = state.queryParameter(QStringLiteral("category"));
  // A missing parameter differs from "false" too, so it leaves the focus on; so does "False", as
  // the comparison is case-sensitive.
  arguments.autoFocus = state.queryParameter(QStringLiteral("autoFocus")) != QStringLiteral("false");
  arguments.year = intQuery(state, QStringLiteral("year"));
  arguments.month = intQuery(state, QStringLiteral("month"));
  arguments.day = intQuery(state, QStringLiteral("day"));
  return arguments;
}

ScreenArguments ExpenseSearchArguments::describe() const {
  ScreenArguments list;
  addIf(list, QStringLiteral("category"), category);
  // Not an optional, so this line is always listed, even for a search without parameters.
  list.append({QStringLiteral("autoFocus"), autoFocus ? QStringLiteral("true") : QStringLiteral("false")});
  addIf(list, QStringLiteral("year"), year);
  addIf(list, QStringLiteral("month"), month);
  addIf(list, QStringLiteral("day"), day);
  return list;
}

}  // namespace brumelo
