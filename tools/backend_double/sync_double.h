#pragma once
// The backend's sync tables and session RPCs on the double: the eleven sync_ tables keyed by
// user_id and cloud_id (sync_budgets by user_id alone), an own serial id on the six tables whose
// rows meet by cloud id, one sync_version for all of them raised on every insert, update and soft
// delete, rows seen only by their user and reads of at most 1000 rows.
//   sync_validate_session, sync_extend_session: {"status": "no_auth"} without a signed-in user,
//   else the answer set for the user, else the session source's, else {"status": "active"}.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace brumelo {

class BackendDouble;

class SyncDouble {
 public:
  static constexpr int kMaxRowsPerRead = 1000;

  // Defines the tables and registers the RPCs on `backend`.
  explicit SyncDouble(BackendDouble& backend);

  static const QStringList& tableNames();  // the cloud names

  // Adds rows as they are given: a row's sync_version and times are kept (a row without a
  // version gets the next one).
  void seed(const QString& cloudTable, const QJsonArray& rows);
  // Writes rows as another device would: each is inserted or merged into the row of its key and
  // gets the next sync_version, whatever version it carries.
  void write(const QString& cloudTable, const QJsonArray& rows);
  qint64 currentVersion() const;

  void setValidateAnswer(const QString& userId, const QJsonObject& answer);
  void setExtendAnswer(const QString& userId, const QJsonObject& answer);
  // Answers the session RPCs of a user without an answer set (extend: true for the extension).
  void setSessionSource(std::function<QJsonObject(const QString& userId, bool extend)> source);

 private:
  struct State;
  BackendDouble& backend_;
  std::shared_ptr<State> state_;
};

}  // namespace brumelo
