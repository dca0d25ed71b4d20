#pragma once
// What the routes hand to the screens they open: the entry screen's arguments from the extras of
// /expense/add or the id of /expense/:id and /expense/edit/:id, and the search screen's from the
// query of /expense/search.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "core/router/route_state.h"
#include "features/main/presentation/placeholder_page.h"

namespace brumelo {

struct ExpenseEntryArguments {
  std::optional<QVariant> parsedData;  // the parsed expense read from a receipt
  std::optional<QString> imagePath;
  std::optional<QDateTime> date;
  std::optional<qint64> viewExpenseId;  // detail mode
  std::optional<qint64> editExpenseId;  // edit mode

  // A new expense: the extras keys "parsedData", "imagePath" and "date"; a missing key, a null
  // value or no extras at all leave that argument unset, other keys are ignored.
  static ExpenseEntryArguments fromExtras(const QVariantMap& extras);

  ScreenArguments describe() const;
};

struct ExpenseSearchArguments {
  std::optional<QString> category;
  bool autoFocus = true;  // false only for exactly "false"
  std::optional<int> year;
  std::optional<int> month;
  std::optional<int> day;  // each unset when absent or not a number

  static ExpenseSearchArguments fromRoute(const RouteState& state);

  ScreenArguments describe() const;
};

}  // namespace brumelo
