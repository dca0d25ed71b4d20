/*
 * Moves rows between the local tables and the account's cloud tables. Writes catch their errors
 * and report refused or unknown through the return value, while reads log and rethrow, so that a
 * failed read cannot pass for an empty table. A paged read is tied to the session it began in,
 * checked before and after each request, and advances by sync_version from page to page. The
 * session calls answer with an object or nothing.
 */
#include "features/sync/data/sync_cloud_data_source.h"

#include <QJsonArray>
#include <exception>

#include "core/backend/backend_client.h"
#include "core/backend/backend_error.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/sync/data/sync_table.h"

namespace brumelo {
namespace {

// Whether a failed write is known not to have been done: the backend answered it with a refusal,
// or it never left (nobody signed in, the client gone). A time-out, a dropped connection or a reply
// that cannot be read leaves it unknown.
bool outcomeKnown(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendError& backend) {
    const BackendError::Kind kind = backend.kind();
    return kind != BackendError::Kind::Timeout && kind != BackendError::Kind::Network &&
           kind != BackendError::Kind::BadReply;
  } catch (...) {
    return true;
  }
}

}  // namespace

SyncCloudDataSource::SyncCloudDataSource(BackendClient* client, Clock clock)
    : client_(client), clock_(std::move(clock)) {}

// An empty id stands for both a missing client and nobody signed in; the writes below then send
// nothing.
QString SyncCloudDataSource::userId() const {
  if (!client_) return {};
  const auto user = client_->auth().currentUser();
  return user ? user->id : QString();
}

std::chrono::milliseconds SyncCloudDataSource::requestTimeout() const {
  return client_ ? client_->defaultTimeout() : BackendClient::Options{}.timeout;
}

std::optional<SyncCloudDataSource::Reader> SyncCloudDataSource::reader() const {
  if (!client_) return std::nullopt;
  const auto user = client_->auth().currentUser();
  if (!user) return std::nullopt;
  return Reader{user->id, client_->auth().sessionGeneration()};
}

void SyncCloudDataSource::requireSession(const Reader& reader) const {
  if (!client_) throw AppException(QStringLiteral("The backend client is gone"));
  // Compares id and session generation together, so the same user under a new generation also
  // counts as ended. The member is reached through this because the parameter hides its name.
  if (this->reader() != reader) throw AppException(QStringLiteral("The session the read began in has ended"));
}

// Parameters are taken by value because the coroutine is suspended during each upload, when
// references into the caller could dangle. The user id is read once, so all chunks carry the same
// account even if the session changes in between.
QCoro::Task<int> SyncCloudDataSource::upsertRows(QString cloudTable, QList<Row> rows) {
  const QString user = userId();
  if (user.isEmpty() || rows.isEmpty()) co_return 0;
  int sent = 0;
  try {
    for (qsizetype start = 0; start < rows.size(); start += kUploadChunk) {
      QJsonArray chunk;
      // With chunks of 100, 250 rows go out as 0 to 99, 100 to 199 and 200 to 249.
      const qsizetype end = std::min<qsizetype>(start + kUploadChunk, rows.size());
      for (qsizetype i = start; i < end; ++i) {
        QJsonObject object = sync_rows::rowToJson(rows[i]);
        // Replaces a user_id the row may already carry.
        object.insert(QStringLiteral("user_id"), user);
        chunk.append(object);
      }
      // Asked again for each chunk, since the client can go away while the previous upload is
      // awaited.
      if (!client_) throw AppException(QStringLiteral("The backend client is gone"));
      co_await client_->from(cloudTable).upsert(chunk);
      sent += static_cast<int>(end - start);
    }
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncCloud] upsertRows(") + cloudTable + QStringLiteral(") failed: ") +
                             errorText(std::current_exception()));
    // The count is all or nothing: a refusal in a later chunk returns 0 although earlier chunks
    // were accepted. kOutcomeUnknown tells the caller that the failing chunk may have been stored.
    co_return outcomeKnown(std::current_exception()) ? 0 : kOutcomeUnknown;
  }
  co_return sent;
}

QCoro::Task<SyncCloudDataSource::DeleteOutcome> SyncCloudDataSource::softDelete(QString cloudTable, QString cloudId,
                                                                                 QDateTime deletedAt) {
  const QString user = userId();
  if (user.isEmpty()) co_return DeleteOutcome::refused;
  try {
    if (!client_) throw AppException(QStringLiteral("The backend client is gone"));
    QJsonObject stamp;
    // An invalid time falls back to the clock. The stamp is sent in UTC, so 09:00 at UTC+9 goes
    // out as 00:00:00.000Z.
    const QDateTime at = deletedAt.isValid() ? deletedAt : clock_();
    stamp.insert(QStringLiteral("deleted_at"), at.toUTC().toString(Qt::ISODateWithMs));
    const TableQuery query =
        client_->from(cloudTable).eq(QStringLiteral("user_id"), user).eq(QStringLiteral("cloud_id"), cloudId);
    co_await query.update(stamp);
    co_return DeleteOutcome::done;
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncCloud] softDelete(") + cloudTable + QStringLiteral(", ") + cloudId +
                             QStringLiteral(") failed: ") + errorText(std::current_exception()));
    co_return outcomeKnown(std::current_exception()) ? DeleteOutcome::refused : DeleteOutcome::unknown;
  }
}

QCoro::Task<QList<Row>> SyncCloudDataSource::readPage(QString cloudTable, bool liveOnly, qint64 above, Reader reader) {
  QList<Row> rows;
  // Also guarantees that client_ is there for the query built next.
  requireSession(reader);
  TableQuery query = client_->from(cloudTable).select().eq(QStringLiteral("user_id"), reader.userId);
  // The empty QVariant stands for null, so rows with a deletion stamp are left out.
  if (liveOnly) query = query.is(QStringLiteral("deleted_at"), QVariant());
  // Ascending order together with the limit makes the highest version of a page the point where
  // the next one resumes.
  query = query.gt(QStringLiteral("sync_version"), QVariant::fromValue(above))
              .order(QStringLiteral("sync_version"))
              .limit(kReadPage)
              .maxReplyBytes(maxPageBytes_);
  const QJsonArray page = co_await query.fetch();
  // An answer heard once the session has ended is not taken for the account's read.
  requireSession(reader);
  // The memory a pull holds is bounded by the pages it asks for, not by what a server sends.
  if (page.size() > kReadPage) {
    throw AppException(
        QStringLiteral("The backend answered %1 rows for a page of at most %2").arg(page.size()).arg(kReadPage));
  }
  rows.reserve(page.size());
  for (const QJsonValue& value : page) rows.append(sync_rows::rowFromJson(value.toObject()));
  co_return rows;
}

QCoro::Task<QList<Row>> SyncCloudDataSource::readRows(QString cloudTable, std::optional<QStringList> cloudIds,
                                                      Reader reader) {
  QList<Row> rows;
  // Without a list the loop runs once, unfiltered, and gets at most kReadPage rows. An empty list
  // makes no request at all.
  const qsizetype count = cloudIds ? cloudIds->size() : 1;
  for (qsizetype start = 0; start < count; start += kIdsPerRead) {
    requireSession(reader);
    TableQuery query = client_->from(cloudTable).select().eq(QStringLiteral("user_id"), reader.userId);
    if (cloudIds) {
      QVariantList ids;
      for (const QString& id : cloudIds->mid(start, kIdsPerRead)) ids.append(id);
      query = query.in(QStringLiteral("cloud_id"), ids);
    }
    const QJsonArray page = co_await query.limit(kReadPage).maxReplyBytes(maxPageBytes_).fetch();
    requireSession(reader);
    for (const QJsonValue& value : page) rows.append(sync_rows::rowFromJson(value.toObject()));
  }
  co_return rows;
}

std::optional<qint64> SyncCloudDataSource::nextPageAbove(const QList<Row>& page, qint64 above, qint64 rowsRead) {
  const std::optional<qint64> next = nextVersionAbove(page, above);
  // Tested only when another page is due, so a read whose last page passes the limit is still
  // returned.
  if (next && rowsRead >= kMaxReadRows)
    throw AppException(QStringLiteral("The read passed %1 rows; it was stopped").arg(kMaxReadRows));
  return next;
}

std::optional<qint64> SyncCloudDataSource::nextVersionAbove(const QList<Row>& page, qint64 above) {
  // A page that is not full is the last one. This spares a further request, except when the rows
  // end exactly at a page's edge.
  if (page.size() < kReadPage) return std::nullopt;
  // Starts from the old mark, and a row without a version counts as that mark. A full page after
  // 4000 that reaches 5400 gives 5400. Resuming strictly above it relies on versions being
  // distinct within an account's table.
  qint64 highest = above;
  for (const Row& row : page)
    highest = std::max(highest, row.value(QStringLiteral("sync_version")).integer().value_or(above));
  // Without progress the next request would repeat this one, and the loop in readPages() would not
  // end.
  if (highest <= above) {
    throw AppException(QStringLiteral("The backend answered a page of %1 rows without a version above %2")
                           .arg(page.size())
                           .arg(above));
  }
  return highest;
}

// Without a version this is a full read of live rows; with one, deleted rows are included, so that
// deletions made elsewhere are seen. Nobody signed in gives an empty list, but a session that ends
// during the read throws.
QCoro::Task<QList<Row>> SyncCloudDataSource::readPages(QString cloudTable, std::optional<qint64> aboveVersion) {
  QList<Row> rows;
  const std::optional<Reader> session = reader();
  if (!session) co_return rows;
  // -1 lies below version 0, so a row with that version is still part of a full read.
  std::optional<qint64> next = aboveVersion.value_or(-1);
  while (next) {
    const qint64 above = *next;
    QList<Row> page = co_await readPage(cloudTable, !aboveVersion.has_value(), above, *session);
    rows.append(page);
    next = nextPageAbove(page, above, rows.size());
  }
  co_return rows;
}

// Sorts descending and takes one row. Deleted rows count too, as there is no filter on deleted_at;
// an account without rows gives 0.
QCoro::Task<qint64> SyncCloudDataSource::highestVersion(QString cloudTable, Reader reader) {
  try {
    requireSession(reader);
    const TableQuery query = client_->from(cloudTable)
                                 .select(QStringLiteral("sync_version"))
                                 .eq(QStringLiteral("user_id"), reader.userId)
                                 .order(QStringLiteral("sync_version"), false)
                                 .limit(1);
    const QJsonArray page = co_await query.fetch();
    requireSession(reader);
    if (page.isEmpty()) co_return 0;
    const SqlValue version = sync_rows::fromJson(page.first().toObject().value(QStringLiteral("sync_version")));
    if (!version.integer()) throw AppException(QStringLiteral("The backend answered a version that is not a number"));
    co_return *version.integer();
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncCloud] highestVersion(") + cloudTable + QStringLiteral(") failed: ") +
                             errorText(std::current_exception()));
    // Passed on so that a failure is not taken for version 0.
    throw;
  }
}

QCoro::Task<QList<Row>> SyncCloudDataSource::getAllRows(QString cloudTable) {
  try {
    QList<Row> rows = co_await readPages(cloudTable, std::nullopt);
    if (rows.size() > kReadPage) {
      logLine(lcSync(), QStringLiteral("[SyncCloud] getAllRows(") + cloudTable + QStringLiteral("): ") +
                            QString::number(rows.size()) + QStringLiteral(" rows (paginated)"));
    }
    co_return rows;
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncCloud] getAllRows(") + cloudTable + QStringLiteral(") failed: ") +
                             errorText(std::current_exception()));
    throw;
  }
}

// The version is exclusive: rows stamped with exactly this number are not read again.
QCoro::Task<QList<Row>> SyncCloudDataSource::getChangedRows(QString cloudTable, qint64 version) {
  try {
    co_return co_await readPages(cloudTable, version);
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncCloud] getChangedRows(") + cloudTable + QStringLiteral(") failed: ") +
                             errorText(std::current_exception()));
    throw;
  }
}

// Every failure, a missing client or a malformed answer included, ends as nullopt; the reason goes
// to the log under logName.
QCoro::Task<std::optional<QJsonObject>> SyncCloudDataSource::callSessionRpc(QString name, QString logName) {
  try {
    if (!client_) throw AppException(QStringLiteral("The backend client is gone"));
    const QJsonValue answer = co_await client_->rpc(name);
    if (!answer.isObject()) throw AppException(QStringLiteral("The answer is not an object"));
    co_return answer.toObject();
  } catch (...) {
    logWarning(lcSync(), QStringLiteral("[SyncCloud] ") + logName + QStringLiteral(" failed: ") +
                             errorText(std::current_exception()));
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QJsonObject>> SyncCloudDataSource::validateSession() {
  // Hands over the inner task without being a coroutine itself; the strings survive because
  // callSessionRpc() takes them by value.
  return callSessionRpc(QStringLiteral("sync_validate_session"), QStringLiteral("validateSession"));
}

QCoro::Task<std::optional<QJsonObject>> SyncCloudDataSource::extendSession() {
  return callSessionRpc(QStringLiteral("sync_extend_session"), QStringLiteral("extendSession"));
}

}  // namespace brumelo
