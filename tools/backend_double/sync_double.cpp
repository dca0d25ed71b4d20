/*
 * Sets up the sync tables and the two session RPCs on a backend, then steers them through one
 * shared state. The constructor hands the backend closures that hold this state, so they see later
 * changes to the answers, the session source and the seeding flag. Seeding and writing both pass
 * rows to the backend's seedTable; what differs is the flag that the tables' beforeWrite hook
 * reads when it picks a version. All tables draw on the same counter, so a version number orders
 * changes across them.
 */
#include "sync_double.h"

#include "backend_double.h"

namespace brumelo {

// Held by shared_ptr because the closures stored in the backend share it and may outlive the
// SyncDouble.
struct SyncDouble::State {
  qint64 version = 0;
  bool seeding = false;
  QHash<QString, QJsonObject> validate;
  QHash<QString, QJsonObject> extend;
  std::function<QJsonObject(const QString&, bool)> source;
};

namespace {

const QStringList kCloudIdTables = {
    "sync_expenses",      "sync_budget_history", "sync_monthly_budget_history", "sync_category_budget_history",
    "sync_no_spend_days", "sync_streak_history"};

}  // namespace

const QStringList& SyncDouble::tableNames() {
  static const QStringList names = {"sync_categories",
                                    "sync_budgets",
                                    "sync_expenses",
                                    "sync_fixed_expenses",
                                    "sync_budget_history",
                                    "sync_monthly_budget_history",
                                    "sync_category_budget_history",
                                    "sync_no_spend_days",
                                    "sync_user_stats",
                                    "sync_streak_history",
                                    "sync_gifticons"};
  return names;
}

SyncDouble::SyncDouble(BackendDouble& backend) : backend_(backend), state_(std::make_shared<State>()) {
  for (const QString& name : tableNames()) {
    DoubleTableShape shape;
    shape.primaryKey = name == "sync_budgets" ? QStringList{"user_id"} : QStringList{"user_id", "cloud_id"};
    if (kCloudIdTables.contains(name)) shape.serialColumn = "id";
    shape.ownerColumn = "user_id";
    shape.maxRows = kMaxRowsPerRead;
    shape.beforeWrite = [state = state_](QJsonObject& row) {
      // A missing or non-numeric version reads as -1, so such a row gets the next number even
      // while seeding. With the counter at 5, seeding a row of version 9 keeps 9 and lifts the
      // counter to 9; seeding one of version 3 then leaves the counter alone, and the next
      // ordinary write gets 10.
      const qint64 given = row.value("sync_version").toInteger(-1);
      if (state->seeding && given >= 0) {
        state->version = std::max(state->version, given);
      } else {
        row.insert("sync_version", ++state->version);
      }
    };
    backend_.defineTable(name, shape);
  }
  // Builds the handler for either RPC: extend is fixed at registration, while the state is looked
  // up at each call.
  const auto answer = [state = state_](bool extend) {
    return [state, extend](const DoubleCall& call) {
      if (call.userId.isEmpty()) return DoubleReply::json(QJsonObject{{"status", "no_auth"}});
      const auto& answers = extend ? state->extend : state->validate;
      if (answers.contains(call.userId)) return DoubleReply::json(answers.value(call.userId));
      if (state->source) return DoubleReply::json(state->source(call.userId, extend));
      return DoubleReply::json(QJsonObject{{"status", "active"}});
    };
  };
  backend_.registerRpc("sync_validate_session", answer(false));
  backend_.registerRpc("sync_extend_session", answer(true));
}

void SyncDouble::seed(const QString& cloudTable, const QJsonArray& rows) {
  // The flag is up just for this call; left up, later writes would keep the versions their rows
  // carry.
  state_->seeding = true;
  backend_.seedTable(cloudTable, rows);
  state_->seeding = false;
}

// With the seeding flag down, a row carrying version 50 while the counter stands at 7 is stored as
// version 8.
void SyncDouble::write(const QString& cloudTable, const QJsonArray& rows) { backend_.seedTable(cloudTable, rows); }

qint64 SyncDouble::currentVersion() const { return state_->version; }

void SyncDouble::setValidateAnswer(const QString& userId, const QJsonObject& answer) {
  state_->validate.insert(userId, answer);
}

void SyncDouble::setExtendAnswer(const QString& userId, const QJsonObject& answer) {
  state_->extend.insert(userId, answer);
}

void SyncDouble::setSessionSource(std::function<QJsonObject(const QString& userId, bool extend)> source) {
  state_->source = std::move(source);
}

}  // namespace brumelo
