// The PC session lapsed, and the window registered the month's fixed expenses from its own copy
// before the phone's changes came down: once the next session's first pull has brought them, the
// month is as the phone left it, here and on the backend. Through the real push and pull against
// the backend double, the phone's changes written through the double as the other device would.
#include <gtest/gtest.h>

#include <map>

#include "core/backend/backend_client.h"
#include "core/calendar.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/domain/sync_service.h"
#include "support/event_loop.h"
#include "sync_fixture.h"

namespace brumelo {
namespace {

constexpr qint64 kRent = 500000;

class SyncProvisionalRegistrationTest : public test::SyncTest {
 protected:
  SyncProvisionalRegistrationTest() {
    double_.setAccessTokenLifetime(24 * 3600);
    signIn();
    newProcess();
  }
  ~SyncProvisionalRegistrationTest() override { endProcessAndItsPushes(); }

  // A fixed expense as the phone writes it, due on the 25th, changed at `at`.
  static QJsonObject phoneFixed(const QString& id, qint64 amount, int registered, const QString& at) {
    return QJsonObject{{"user_id", kUser},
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
                       {"updated_at", at},
                       {"deleted_at", QJsonValue::Null},
                       {"source_device", "mobile"}};
  }

  // The live March registrations of each fixed expense here, by name: their amounts.
  std::map<QString, std::vector<qint64>> marchHere() {
    std::map<QString, std::vector<qint64>> out;
    const auto span = calendar::monthSpan(2025, 3);
    for (const Row& row : db().query("SELECT fixed_expense_id, amount FROM expenses WHERE deleted_at IS NULL AND "
                                     "is_fixed_expense = 1 AND date >= ? AND date < ? ORDER BY id",
                                     {span.start.toMSecsSinceEpoch(), span.end.toMSecsSinceEpoch()})) {
      out[*row.value("fixed_expense_id").text()].push_back(qint64(*row.value("amount").real()));
    }
    return out;
  }
  std::map<QString, std::vector<qint64>> marchOnBackend() {
    std::map<QString, std::vector<qint64>> out;
    const auto span = calendar::monthSpan(2025, 3);
    for (const QJsonValue& row : double_.tableRows("sync_expenses")) {
      const qint64 date = row["date"].toInteger();
      if (!row["deleted_at"].isNull() || row["fixed_expense_id"].toString().isEmpty() ||
          date < span.start.toMSecsSinceEpoch() || date >= span.end.toMSecsSinceEpoch()) {
        continue;
      }
      out[row["fixed_expense_id"].toString()].push_back(qint64(row["amount"].toDouble()));
    }
    return out;
  }
};

// Synced in February; the session lapses; on 2 March the phone deletes "gym", pauses "paper",
// raises "rent" to 520,000 and registers March for "phone", whose registered row the user then
// deletes. On 4 March the PC, still unpaired, registers March from its February copy. Its next
// session's first pull brings the phone's changes: no charge for the deleted or paused one, the
// new amount for the changed one, and the deleted row stays deleted, here and on the backend.
TEST_F(SyncProvisionalRegistrationTest, AMonthRegisteredBeforeTheFirstPullFollowsWhatThePullBrings) {
  const QString february = "2025-02-01T00:00:00.000Z";
  QJsonArray fixed;
  for (const char* id : {"gym", "paper", "rent", "phone"}) fixed.append(phoneFixed(id, kRent, 202502, february));
  sync_.write("sync_fixed_expenses", fixed);
  startSession();
  ASSERT_EQ(localCount("fixed_expenses", "last_registered_month = 202502 AND is_dirty = 0"), 4);
  container().read(syncServiceProvider.notifier).setSessionActive(false);  // the hour is up

  const QString second = "2025-03-02T00:00:00.000Z";
  QJsonObject gym = phoneFixed("gym", kRent, 202502, second);
  gym["deleted_at"] = second;
  QJsonObject paper = phoneFixed("paper", kRent, 202502, second);
  paper["is_active"] = false;
  QJsonObject phone = phoneFixed("phone", kRent, 202503, second);
  sync_.write("sync_fixed_expenses", {gym, paper, phoneFixed("rent", 520000, 202502, second), phone});
  QJsonObject deletedRow = cloudExpense("phone-march", 0, second);
  deletedRow.remove("id");
  deletedRow.remove("sync_version");
  deletedRow["is_fixed_expense"] = true;
  deletedRow["fixed_expense_id"] = "phone";
  deletedRow["amount"] = kRent;
  deletedRow["date"] = calendar::localDateTime(2025, 3, 25).toMSecsSinceEpoch();
  deletedRow["deleted_at"] = second;
  sync_.write("sync_expenses", {deletedRow});

  // The window, unpaired, registers March from its own copy.
  ASSERT_EQ(container().read(fixedExpenseAutoRegistrationServiceProvider)->registerMonthlyFixedExpenses().data(), 4);
  ASSERT_EQ(marchHere().size(), 4u);

  startSession();
  const std::map<QString, std::vector<qint64>> expected{{"rent", {520000}}};
  EXPECT_EQ(marchHere(), expected);
  EXPECT_EQ(marchOnBackend(), expected);
  EXPECT_EQ(localCount("fixed_expenses", "id = 'gym' AND deleted_at IS NOT NULL"), 1);
  EXPECT_EQ(localCount("fixed_expenses", "id = 'paper' AND is_active = 0"), 1);
  EXPECT_EQ(localCount("fixed_expenses", "id = 'rent' AND last_registered_month = 202503 AND amount = 520000"), 1);
  EXPECT_EQ(localCount("fixed_expenses", "id = 'phone' AND last_registered_month = 202503"), 1);
  EXPECT_EQ(localCount("expenses", "is_dirty = 1") + localCount("fixed_expenses", "is_dirty = 1"), 0);
  // The backend's fixed expenses are the phone's, the rent stamped March by this window.
  for (const QJsonValue& row : double_.tableRows("sync_fixed_expenses")) {
    const QString id = row["cloud_id"].toString();
    SCOPED_TRACE(id.toStdString());
    EXPECT_EQ(row["deleted_at"].isString(), id == "gym");
    EXPECT_EQ(row["last_registered_month"].toInt(), id == "rent" || id == "phone" ? 202503 : 202502);
  }
}

}  // namespace
}  // namespace brumelo
