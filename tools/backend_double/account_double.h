#pragma once
// The backend's sign-in, pairing and PC session on the double.
//   desktop_logins   key user_id,device_id (a PC's login of one account)
//   user_devices     key user_id,device_id; each user sees only their own rows
//   pairing_codes    key code: code, device_id, user_id, status ("pending", "approved",
//                    "expired"), approved_by, expires_at
//   desktop_sessions own serial id; user_id, device_id, created_at, expires_at, is_active (a JSON
//                    boolean); each user sees only their own rows
//   generate_pairing_code(p_device_id, p_user_id)  a list of one row {out_code, out_expires_at}
//   grant_sync_session(p_device_id)                 a fresh active session for a device this user
//                                                   paired before (refused otherwise, or when
//                                                   switched off)
// After approvePairingCode, the session row appears at the device's first read of its sessions
// after it read the "approved" status, so the row is younger than the PC's approval moment.
// The sync's session RPCs answer from the caller's active, unexpired row: "active" with its
// expiry (extend moves it on by the session lifetime), else "session_expired".
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>

namespace brumelo {

class BackendDouble;
class SyncDouble;

class AccountDouble {
 public:
  // Defines the tables and registers the RPCs; with `sync`, its session RPCs answer from here.
  explicit AccountDouble(BackendDouble& backend, SyncDouble* sync = nullptr);

  void setClock(std::function<QDateTime()> clock);
  void setSessionLifetimeSeconds(qint64 seconds);
  void setPairingCodeLifetimeSeconds(qint64 seconds);
  // Off: grant_sync_session refuses every call.
  void setGrantEnabled(bool enabled);
  // Pairing codes are approved by `userId` this many seconds after they are made (negative: never).
  void setAutoApproveSeconds(int seconds);

  // What the mobile app does: approves or lets the code expire. False when there is no such code.
  bool approvePairingCode(const QString& code);
  bool expirePairingCode(const QString& code);
  // The code issued last, empty when none.
  QString lastPairingCode() const;

 private:
  struct State;
  BackendDouble& backend_;
  std::shared_ptr<State> state_;
};

}  // namespace brumelo
