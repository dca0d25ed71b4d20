#pragma once
// A month's payments of fixed expenses as the ledger and the backend double hold them, and a fixed
// expense as the phone writes it, for the tests of the month's registration across both devices.
#include <QJsonArray>
#include <QJsonObject>
#include <map>
#include <vector>

#include "backend_double.h"
#include "core/calendar.h"
#include "data/database.h"

namespace brumelo::test {

// The live payments of each fixed expense, by id: their amounts.
using MonthPayments = std::map<QString, std::vector<qint64>>;

// The live payments of `month` (yyyymm) in the ledger.
inline MonthPayments paymentsHere(Database& db, int month) {
  MonthPayments out;
  const auto span = calendar::monthSpan(month / 100, month % 100);
  for (const Row& row : db.query("SELECT fixed_expense_id, amount FROM expenses WHERE deleted_at IS NULL AND "
                                 "is_fixed_expense = 1 AND date >= ? AND date < ? ORDER BY id",
                                 {span.start.toMSecsSinceEpoch(), span.end.toMSecsSinceEpoch()})) {
    out[*row.value("fixed_expense_id").text()].push_back(qint64(*row.value("amount").real()));
  }
  return out;
}

// The live payments of `month` (yyyymm) in `user`'s cloud.
inline MonthPayments paymentsOnBackend(const BackendDouble& backend, int month, const QString& user) {
  MonthPayments out;
  const auto span = calendar::monthSpan(month / 100, month % 100);
  for (const QJsonValue& row : backend.tableRows("sync_expenses")) {
    const qint64 date = row["date"].toInteger();
    if (row["user_id"].toString() != user || !row["deleted_at"].isNull() ||
        row["fixed_expense_id"].toString().isEmpty() || date < span.start.toMSecsSinceEpoch() ||
        date >= span.end.toMSecsSinceEpoch()) {
      continue;
    }
    out[row["fixed_expense_id"].toString()].push_back(qint64(row["amount"].toDouble()));
  }
  return out;
}

// A fixed expense of `user` as the phone writes it, due on the 25th, registered for `registered`
// (yyyymm), changed at `changedAt` (the backend's time text).
inline QJsonObject phonesFixedExpense(const QString& user, const QString& id, qint64 amount, int registered,
                                      const QString& changedAt) {
  return QJsonObject{{"user_id", user},
                     {"cloud_id", id},
                     {"name", id},
                     {"amount", amount},
                     {"payment_day", 25},
                     {"category_id", "food"},
                     {"is_active", true},
                     {"last_registered_month", registered},
                     {"skipped_months", QJsonValue::Null},
                     {"is_excluded_from_budget", false},
                     {"created_at", qint64(1738368000000)},
                     {"updated_at", changedAt},
                     {"deleted_at", QJsonValue::Null},
                     {"source_device", "mobile"}};
}

// `user`'s fixed expense `id` as the backend holds it, or an empty object.
inline QJsonObject fixedExpenseOnBackend(const BackendDouble& backend, const QString& id, const QString& user) {
  for (const QJsonValue& row : backend.tableRows("sync_fixed_expenses")) {
    if (row["cloud_id"].toString() == id && row["user_id"].toString() == user) return row.toObject();
  }
  return {};
}

}  // namespace brumelo::test
