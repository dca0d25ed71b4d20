#pragma once
// Writes expense rows straight into the test ledger, the way the two receipt checks read them.
#include <QDateTime>
#include <optional>

#include "data/database.h"
#include "models/expense.h"

namespace brumelo::test {

struct LedgerRow {
  QString store;
  double amount = 0;
  QDateTime date;
  QString categoryId = QStringLiteral("food");
  std::optional<QString> inputSource{};  // the stored text, any value
  std::optional<QString> aiSuggestedCategoryId{};
  bool deleted = false;
};

inline qint64 insertLedgerRow(Database& db, const LedgerRow& row) {
  Expense e;
  e.store = row.store;
  e.amount = row.amount;
  e.date = row.date.toMSecsSinceEpoch();
  e.categoryId = row.categoryId;
  e.aiSuggestedCategoryId = row.aiSuggestedCategoryId;
  e.createdAt = e.updatedAt = row.date;
  Row map = e.toMap();
  map.remove(QStringLiteral("id"));
  map.set(QStringLiteral("input_source"), row.inputSource ? SqlValue(*row.inputSource) : SqlValue());
  if (row.deleted) map.set(QStringLiteral("deleted_at"), QStringLiteral("2026-01-01T00:00:00.000"));
  return db.insert(QStringLiteral("expenses"), map);
}

}  // namespace brumelo::test
