/*
 * Gives a BackendDouble the pairing of a PC and its sync session. A pairing starts as a pending
 * row from generate_pairing_code and becomes approved through approvePairingCode or the timer. The
 * device's read of that code then marks it, and its next read of the sessions opens one. The
 * settings sit in a State shared with the registered lambdas, so a setter affects handlers that
 * are already registered. The tables are defined first because the handlers use what findTable
 * returns without checking it.
 */
#include "account_double.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QHash>
#include <QSet>
#include <QTimer>

#include "backend_double.h"
#include "sync_double.h"

namespace brumelo {

// Held by shared pointer: the lambdas copy the pointer, not the values, and so read the current
// settings at every call.
struct AccountDouble::State {
  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
  qint64 sessionLifetime = 3600;
  qint64 codeLifetime = 300;
  bool grantEnabled = true;
  // Negative switches it off; 0 approves on the next pass of the event loop, after the reply with
  // the code has been built.
  int autoApproveSeconds = -1;
  QString lastCode;
  // Devices told "approved" whose session row is made at their next read of it.
  QHash<QString, QString> approvedDevices;  // device id -> user id
};

namespace {

const QString kLogins = "desktop_logins";
const QString kDevices = "user_devices";
const QString kCodes = "pairing_codes";
const QString kSessions = "desktop_sessions";

// UTC with milliseconds, as in 2025-01-01T00:00:00.000Z. The session source parses expires_at with
// the same Qt format, so the two must change together.
QString timeText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

// P0001 is the code PostgreSQL gives an exception raised inside a function.
DoubleReply rpcError(int status, const QString& message) {
  return DoubleReply::json(QJsonObject{{"code", "P0001"}, {"message", message}}, status);
}

// The value of an "eq." filter of the request on `column`.
QString eqFilter(const DoubleCall& call, const QString& column) {
  // "eq.123456" gives "123456"; a missing filter or another operator gives an empty string.
  const QString value = call.queryValue(column);
  return value.startsWith("eq.") ? value.mid(3) : QString();
}

}  // namespace

AccountDouble::AccountDouble(BackendDouble& backend, SyncDouble* sync)
    : backend_(backend), state_(std::make_shared<State>()) {
  // defineTable replaces a table of the same name together with its rows, so rows must be seeded
  // after this constructor has run.
  backend_.defineTable(kLogins, DoubleTableShape{{"user_id", "device_id"}, {}});
  DoubleTableShape devices{{"user_id", "device_id"}, {}};
  // The owner column limits requests that come in over HTTP. The handlers below work on the tables
  // directly and see the rows of every user.
  devices.ownerColumn = "user_id";
  backend_.defineTable(kDevices, devices);
  backend_.defineTable(kCodes, DoubleTableShape{{"code"}, {}});
  DoubleTableShape sessions{{"id"}, "id"};
  sessions.ownerColumn = "user_id";
  backend_.defineTable(kSessions, sessions);

  BackendDouble* server = &backend_;
  // Asks the clock at each call, so a clock set after construction counts too.
  const auto now = [state = state_] { return state->clock().toUTC(); };
  // Filters on the device alone, so sessions another user opened on the same device end as well.
  const auto deactivateDevice = [server](const QString& deviceId) {
    DoubleQuery query;
    query.filters << DoubleQuery::Filter{"device_id", "eq", deviceId};
    server->findTable(kSessions)->update(query, QJsonObject{{"is_active", false}});
  };
  const auto openSession = [server, now, state = state_, deactivateDevice](const QString& userId,
                                                                           const QString& deviceId) {
    // Comes before the insert; the other way round it would switch off the new row too. Older
    // sessions stay in the table as inactive rows.
    deactivateDevice(deviceId);
    const QDateTime at = now();
    server->findTable(kSessions)->insert({QJsonObject{{"user_id", userId},
                                                      {"device_id", deviceId},
                                                      {"created_at", timeText(at)},
                                                      {"expires_at", timeText(at.addSecs(state->sessionLifetime))},
                                                      {"is_active", true}}},
                                         DoubleTable::Conflict::Fail, {});
  };

  backend_.registerRpc("generate_pairing_code", [server, now, state = state_, this](const DoubleCall& call) {
    const QJsonObject params = call.json.toObject();
    const QString userId = params.value("p_user_id").toString();
    const QString deviceId = params.value("p_device_id").toString();
    // The signed-in user must be the one named in the parameters, so nobody can make a code for
    // another account.
    if (call.userId.isEmpty() || call.userId != userId) return rpcError(401, "not signed in as this user");
    if (deviceId.isEmpty()) return rpcError(400, "p_device_id is required");
    // The upper bound is exclusive: codes run from 100000 to 999999 and have six digits without a
    // leading zero.
    const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
    const QDateTime expiresAt = now().addSecs(state->codeLifetime);
    // The code is the key and a random draw can repeat, so Merge lets the new pairing overwrite
    // the old row where Fail would refuse it.
    server->findTable(kCodes)->insert({QJsonObject{{"code", code},
                                                   {"device_id", deviceId},
                                                   {"user_id", userId},
                                                   {"status", "pending"},
                                                   {"approved_by", QJsonValue::Null},
                                                   {"expires_at", timeText(expiresAt)}}},
                                      DoubleTable::Conflict::Merge, {});
    state->lastCode = code;
    if (state->autoApproveSeconds >= 0) {
      // The code is captured by value, so a code made later does not change which one is approved.
      // The callback uses this object, which must still exist when the timer fires.
      QTimer::singleShot(std::chrono::seconds(state->autoApproveSeconds), server,
                         [this, code] { approvePairingCode(code); });
    }
    return DoubleReply::json(QJsonArray{QJsonObject{{"out_code", code}, {"out_expires_at", timeText(expiresAt)}}});
  });

  backend_.registerRpc("grant_sync_session", [server, state = state_, openSession](const DoubleCall& call) {
    const QString deviceId = call.json.toObject().value("p_device_id").toString();
    if (call.userId.isEmpty()) return rpcError(401, "not signed in");
    if (!state->grantEnabled) return rpcError(403, "session grants are switched off");
    // The status decides, not expires_at: a device paired once can ask for a new session long
    // after its code's time has passed.
    DoubleQuery paired;
    paired.filters << DoubleQuery::Filter{"device_id", "eq", deviceId}
                   << DoubleQuery::Filter{"user_id", "eq", call.userId}
                   << DoubleQuery::Filter{"status", "eq", "approved"};
    if (server->findTable(kCodes)->select(paired).rows.isEmpty()) return rpcError(403, "this device is not paired");
    openSession(call.userId, deviceId);
    return DoubleReply::empty(204);
  });

  // The PC read "approved": its session is made at its next read of the sessions.
  backend_.onRead(kCodes, [server, state = state_](const DoubleCall& call) {
    // The hook runs before the rows are selected, so it sees the same status the PC is about to
    // read.
    const QString code = eqFilter(call, "code");
    DoubleQuery query;
    query.filters << DoubleQuery::Filter{"code", "eq", code} << DoubleQuery::Filter{"status", "eq", "approved"};
    for (const QJsonObject& row : server->findTable(kCodes)->select(query).rows) {
      // Keyed by device, so polling an approved code several times before the sessions are read
      // still opens one session.
      state->approvedDevices.insert(row.value("device_id").toString(), row.value("user_id").toString());
    }
  });
  backend_.onRead(kSessions, [state = state_, openSession](const DoubleCall& call) {
    const QString deviceId = eqFilter(call, "device_id");
    if (!state->approvedDevices.contains(deviceId)) return;
    // take() removes the mark, so later reads open nothing more. The new row is already part of
    // the reply to this read.
    openSession(state->approvedDevices.take(deviceId), deviceId);
  });

  if (sync) {
    sync->setSessionSource([server, now, state = state_](const QString& userId, bool extend) -> QJsonObject {
      DoubleQuery query;
      // Filter values are text, hence "true" for the JSON boolean.
      query.filters << DoubleQuery::Filter{"user_id", "eq", userId} << DoubleQuery::Filter{"is_active", "eq", "true"};
      DoubleTable* table = server->findTable(kSessions);
      for (const QJsonObject& row : table->select(query).rows) {
        const QDateTime expiresAt = QDateTime::fromString(row.value("expires_at").toString(), Qt::ISODateWithMs);
        // Skips the row without giving up, as another device of the user may have a session that
        // still runs. A session is still active at the exact moment of expiry.
        if (now() > expiresAt) continue;
        if (!extend) return {{"status", "active"}, {"expires_at", row.value("expires_at")}};
        // Counts from now, not from the old expiry: with 3600 seconds, a session due to end at
        // 11:00 and extended at 10:30 ends at 11:30.
        const QString extended = timeText(now().addSecs(state->sessionLifetime));
        DoubleQuery one;
        one.filters << DoubleQuery::Filter{"id", "eq", QString::number(row.value("id").toInteger())};
        table->update(one, QJsonObject{{"expires_at", extended}});
        return {{"status", "active"}, {"expires_at", extended}};
      }
      return {{"status", "session_expired"}};
    });
  }
}

void AccountDouble::setClock(std::function<QDateTime()> clock) { state_->clock = std::move(clock); }
// Applies to sessions opened or extended from now on; rows already written keep their expiry.
void AccountDouble::setSessionLifetimeSeconds(qint64 seconds) { state_->sessionLifetime = seconds; }
void AccountDouble::setPairingCodeLifetimeSeconds(qint64 seconds) { state_->codeLifetime = seconds; }
void AccountDouble::setGrantEnabled(bool enabled) { state_->grantEnabled = enabled; }
// Read when a code is made, so codes issued earlier keep the timer they got, or go without one.
void AccountDouble::setAutoApproveSeconds(int seconds) { state_->autoApproveSeconds = seconds; }
QString AccountDouble::lastPairingCode() const { return state_->lastCode; }

bool AccountDouble::approvePairingCode(const QString& code) {
  DoubleQuery query;
  query.filters << DoubleQuery::Filter{"code", "eq", code};
  DoubleTable* codes = backend_.findTable(kCodes);
  const auto rows = codes->select(query).rows;
  if (rows.isEmpty()) return false;
  // The approver is the user the code was made for, taken from the row read above.
  codes->update(query, QJsonObject{{"status", "approved"}, {"approved_by", rows.first().value("user_id")}});
  return true;
}

bool AccountDouble::expirePairingCode(const QString& code) {
  DoubleQuery query;
  query.filters << DoubleQuery::Filter{"code", "eq", code};
  // update() returns the rows it changed, so an empty list means there is no such code. Only the
  // status changes; expires_at stays as it was.
  return !backend_.findTable(kCodes)->update(query, QJsonObject{{"status", "expired"}}).rows.isEmpty();
}

}  // namespace brumelo
