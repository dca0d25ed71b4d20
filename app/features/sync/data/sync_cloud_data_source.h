#pragma once
// The backend side of sync: uploads rows into the sync_ tables, marks cloud rows deleted, reads
// the user's rows and calls the two session RPCs, always for the user signed in on the client.
// No call throws: a failure is logged and answers the neutral value (0, refused, none).
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "core/clock.h"
#include "core/row.h"

namespace brumelo {

class BackendClient;

class SyncCloudDataSource {
 public:
  static constexpr int kUploadChunk = 200;
  static constexpr int kReadPage = 1000;
  // A table's read stops with an error past this many rows (200 pages): a server that answers
  // full pages of ever new versions cannot fill the memory.
  static constexpr int kMaxReadRows = 200 * kReadPage;
  // A page's reply larger than this is refused before it is read whole (a page of 1,000 rows
  // takes a few hundred kilobytes).
  static constexpr qint64 kMaxPageBytes = 64LL * 1024 * 1024;

  // Whose rows a read brings: the account signed in and the session it signed in with.
  struct Reader {
    QString userId;
    quint64 session = 0;
    bool operator==(const Reader&) const = default;
  };

  SyncCloudDataSource(BackendClient* client, Clock clock);
  virtual ~SyncCloudDataSource() = default;

  // The signed-in user's id, or empty.
  virtual QString userId() const;
  // The signed-in account and its session, or none.
  virtual std::optional<Reader> reader() const;
  // How long the client waits for an answer before it gives up on a request.
  std::chrono::milliseconds requestTimeout() const;

  // What upsertRows answers when a request failed without telling whether the backend took it: the
  // client gave up waiting, the connection dropped, or the reply could not be read.
  static constexpr int kOutcomeUnknown = -1;

  // Rows sent (chunks of 200, each row stamped with the user's id); 0 when nothing was sent or the
  // backend refused a request, kOutcomeUnknown when a request's outcome is not known.
  virtual QCoro::Task<int> upsertRows(QString cloudTable, QList<Row> rows);
  // What became of a delete's request: it went through (a row matched or not), it is known not to
  // have been done (the backend refused it, or it never left), or it failed without telling.
  enum class DeleteOutcome { done, refused, unknown };
  // Stamps deleted_at (`deletedAt`, else now; in UTC with its zone) on the user's row with
  // `cloudId`.
  virtual QCoro::Task<DeleteOutcome> softDelete(QString cloudTable, QString cloudId, QDateTime deletedAt = {});

  // The reads page by sync_version (each page asks for the versions above the last one read, so
  // a row changed meanwhile moves to a later page instead of shifting the others). They throw on
  // failure: a failed read must not look like an empty table; so does a page that brings no
  // version above the last one read, and a read past kMaxReadRows. Each read is of one session's
  // account: a page asked for or answered once that session has ended (a sign-out, another
  // sign-in) fails the read. With nobody signed in, the two reads of the whole answer no rows.
  // The user's live rows.
  virtual QCoro::Task<QList<Row>> getAllRows(QString cloudTable);
  // The user's rows with sync_version above `version`, deleted ones included.
  virtual QCoro::Task<QList<Row>> getChangedRows(QString cloudTable, qint64 version);
  // One page of those reads: up to kReadPage of the rows of `reader`'s account with sync_version
  // above `above` in the order of their versions, live rows only (`liveOnly`) or deleted ones too.
  // Throws on failure, when `reader`'s session is not the current one before the request or once
  // it is answered, for a page longer than asked and for a reply larger than the page's byte limit.
  virtual QCoro::Task<QList<Row>> readPage(QString cloudTable, bool liveOnly, qint64 above, Reader reader);
  void setMaxPageBytes(qint64 bytes) { maxPageBytes_ = bytes; }
  // After `page` of a read that asked for versions above `above` and has brought `rowsRead` rows
  // with it: the version the next page asks above, or none when the page ended the read. Throws
  // for a full page without a version above `above` and for a read past kMaxReadRows.
  static std::optional<qint64> nextPageAbove(const QList<Row>& page, qint64 above, qint64 rowsRead);
  // The same without the bound on the rows read.
  static std::optional<qint64> nextVersionAbove(const QList<Row>& page, qint64 above);
  // The rows of `reader`'s account whose cloud_id is among `cloudIds`, deleted ones included, read
  // kIdsPerRead ids a request; without ids (a singleton table, whose row has none), every row of
  // the account. Throws on failure and, as readPage, outside `reader`'s session.
  static constexpr int kIdsPerRead = 100;
  virtual QCoro::Task<QList<Row>> readRows(QString cloudTable, std::optional<QStringList> cloudIds, Reader reader);
  // The highest sync_version among the rows of `reader`'s account, deleted ones included; 0 for
  // none. Throws on failure and, as readPage, outside `reader`'s session.
  virtual QCoro::Task<qint64> highestVersion(QString cloudTable, Reader reader);

  // The answer of sync_validate_session / sync_extend_session, or none when the call failed.
  virtual QCoro::Task<std::optional<QJsonObject>> validateSession();
  virtual QCoro::Task<std::optional<QJsonObject>> extendSession();

 private:
  QCoro::Task<QList<Row>> readPages(QString cloudTable, std::optional<qint64> aboveVersion);
  // Throws unless `reader`'s session is the current one.
  void requireSession(const Reader& reader) const;
  QCoro::Task<std::optional<QJsonObject>> callSessionRpc(QString name, QString logName);

  QPointer<BackendClient> client_;
  Clock clock_;
  qint64 maxPageBytes_ = kMaxPageBytes;
};

}  // namespace brumelo
