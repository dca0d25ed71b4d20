#pragma once
// Hands each local write of a synced table to the backend without the writer waiting. Nothing is
// sent while the PC session is not active. Rows go up in batches of up to 200 a request with at
// most kMaxInFlight requests at once; a row waits in the queue while its earlier upload is in
// flight. The queue holds the rows' ids: a batch is read from the ledger when it goes, so what goes
// up is the row as the ledger holds it then, and a row whose mark a pull cleared (its copy was
// newer, or it deleted the row) is not sent. A batch, a delete and the budget settings remember the
// account and the session they were made in, and after any wait go only while that session lasts
// and that account is signed in; else they stay marked for their account. A row of a write begun
// while the session is active and the account it started with is still signed in (not while it
// signs out) is marked dirty (is_dirty = 1, with that account) in the writer's own transaction, also
// when a long job writes it after the session has ended, and stays so until its upload has gone
// through, so that one whose upload failed, which a closed or killed process never sent, or which
// another account's session found, goes up at the next push or the next session start of that
// account. A deleted row that stays in the ledger (an expense, a fixed expense) is such a row, its
// deleted_at with it; a delete that leaves no row (a category) waits in sync_pending_deletes until
// the backend has taken it. After an upload that went through it asks the backend, at most once a
// minute, whether the PC session is still active, and tells the session's listeners when it has
// expired or been extended.
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <coroutine>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/row.h"
#include "data/data_write_observer.h"

namespace brumelo {

class Database;
class SyncCloudDataSource;
class SyncPushWriteCheck;
struct SyncTable;

// The backend answered that the PC session is over.
struct SessionExpired {
  QDateTime occurredAt;
};
// The backend answered that the PC session is active until `expiresAt`.
struct SessionExtended {
  QDateTime occurredAt;
  QDateTime expiresAt;
};
using SyncPushSessionEvent = std::variant<SessionExpired, SessionExtended>;

// Listeners of the session events; each hears only the events raised after it joined.
class SessionEventStream {
 public:
  using Listener = std::function<void(const SyncPushSessionEvent&)>;
  int listen(Listener listener);
  void cancel(int id);
  void add(const SyncPushSessionEvent& event);

 private:
  std::map<int, Listener> listeners_;
  int lastId_ = 0;
};

class SyncPushService : public DataWriteObserver, public std::enable_shared_from_this<SyncPushService> {
 public:
  static constexpr int kValidationSpacingSeconds = 60;
  static constexpr int kMaxInFlight = 4;
  using CloudFactory = std::function<std::shared_ptr<SyncCloudDataSource>()>;

  // `database` gives the ledger's connection when a cloud id made here is written back; `cloud`
  // makes the backend side on first use; `clock` spaces the session checks.
  SyncPushService(std::function<Database&()> database, CloudFactory cloud, Clock clock);
  ~SyncPushService() override;

  // While clear nothing is sent; clearing it also forgets the last session check. Setting it
  // sends the rows the ledger holds as dirty, unless `resend` leaves that to whoever starts the
  // session (which first compares them with the backend's rows through a pull): then each table's
  // rows are held until releaseResend lets that table go.
  enum class Resend { now, later };
  void setSessionActive(bool active, Resend resend = Resend::now);
  bool isSessionActive() const { return sessionActive_; }
  // Grows each time the flag is set after being clear: what was made in one session is not sent
  // in another.
  quint64 session() const { return session_; }
  // Where the flag is remembered (the key-value store); none: nowhere.
  void setFlagStore(std::function<void(bool)> store) { flagStore_ = std::move(store); }
  SessionEventStream& sessionEvents() { return events_; }

  // The backend side, in place of the one made on first use.
  void setCloud(std::shared_ptr<SyncCloudDataSource> cloud) { cloud_ = std::move(cloud); }

  // Reads the backend's copies of the rows of `table` (local name) whose keys (cloud ids, or ids
  // where the table has none) are `keys`, in `account`'s cloud, and takes them into the ledger as
  // a pull takes them, the pull's rule deciding with the ledger as it is then (an unsent change
  // here meets the copy). For work that is about to write from a copy a pull read a while ago.
  // Copies answered while a long job held the ledger are read again once it has ended (the phone
  // may have changed the rows meanwhile), at most SyncRepository::kReadsAfterALongJob times.
  // Answers whether it was done: a read that fails, a long job holding the ledger each time the
  // copies came, or the push's session `session` of `account` over by the time the copies could be
  // taken, takes nothing.
  QCoro::Task<bool> readAgain(QString table, QStringList keys, QString account, quint64 session);

  // Each starts its work without waiting; none of them throws. Pushes of one row run one at a
  // time, in the order they were started.
  void pushRow(const QString& table, const Row& row);
  // Queues every row the ledger holds as dirty that is not queued or in flight already; of a table
  // the session's start holds back (Resend::later), only what this session's uploads and deletes
  // left. Each goes once it has been compared with the backend's copy of its row (SyncPushWriteCheck).
  void resendDirtyRows();
  // After a pull started in `session`: the held rows of every table but `failedTables` (local
  // names) were compared with the backend's and go now; those of a failed table, and its rows the
  // pull held back in the queue, wait for a pull that brings it down whole, or for the session's
  // end (they stay marked for the next one). A table the running pull let go already (tablePulled)
  // was settled then and is left as it is. A pull of an earlier session lets nothing go. Answers
  // whether changes still wait to go up.
  bool releaseResend(quint64 session, const QStringList& failedTables);
  // A pull of this session has brought `table` (local name) down whole and written it: what that
  // pull held of the table goes now, as releaseResend lets a table go, while the pull goes on with
  // the others. A pull of an earlier session lets nothing go.
  void tablePulled(const QString& table);
  // A read found that the backend had handed out `version` (a pull's first reads of its tables'
  // highest versions, a read of rows by id before a write): a copy sent from now on is marked as
  // sent after it.
  void backendVersionSeen(qint64 version) { backendVersionSeen_ = std::max(backendVersionSeen_, version); }
  // Whether a held table holds rows or deletes of the signed-in account not sent yet.
  bool changesWaiting();
  // While a pull runs, no upload, delete or settings push of a table it has not brought down yet
  // starts: what is queued waits until the pull has compared it with the backend's rows and lets
  // its table go (tablePulled), or the hold is let go (the last copy of the answer dropped), after
  // releaseResend. What a pull's failed table left waiting is held as at a session's start.
  std::shared_ptr<void> holdForPull();
  // Completes when no upload, delete or settings push of `table` (local name) is in flight, or once
  // `bound` has passed; answers whether they have ended. None of the table starts while a pull
  // holds it.
  QCoro::Task<bool> uploadsEnded(QString table, std::chrono::milliseconds bound);
  // Rows queued or in flight.
  int pendingRows() const;
  // Deletes started and not yet ended (waiting for their row's earlier push, a request slot or a
  // pull, or in flight).
  int deletesUnderWay() const { return deletesUnderWay_; }
  // Uploads, deletes and settings pushes on their way, each from the moment it is sent (an upload:
  // taken from the queue) until its answer has been handled.
  int requestsInFlight() const;
  void pushDelete(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId = std::nullopt);
  void pushSingleton(const Row& row);

  // What the ledger reports, pushed as above when the write belongs to this session's account; a
  // write begun in another session (a long job's) waits marked for its own account.
  bool wantsRows() const override { return sessionActive_; }
  void rowWritten(const QString& table, const Row& row) override;
  void rowDeleted(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId) override;
  void singletonWritten(const Row& row) override;
  // A write belongs to the account whose session is active, and still signed in, as it begins.
  QString ownerOfNewWrite() override { return sessionAccount(); }
  // Inside the writer's transaction, when the write belongs to an account (whether or not its
  // session still lasts): marks the rows dirty for that account, or records the delete of a row
  // that is gone.
  void markWritten(Database& db, const QString& table, const SqlArgs& localIds) override;
  void markDeleted(Database& db, const QString& table, const SqlValue& localId,
                   const std::optional<QString>& cloudId) override;

  // The session check that follows a successful upload; runs unless an "active" answer arrived
  // less than a minute ago.
  QCoro::Task<> validateSessionInBackground();

 private:
  // A queued row: its local id, read from the ledger when it goes; a row without one is sent as
  // it was given.
  struct Queued {
    SqlValue id;
    std::optional<Row> given;
    // Did not go as it was made: queued behind the row's earlier upload or delete on its way, left in
    // the queue by a pump (no request slot, a pull or a long job holding it), or queued again after
    // a failure. It is compared with the backend's copy of its row before it goes.
    bool waited = false;
  };
  // The rows of one table waiting to go up, each local id once, in the order the ids were first
  // queued.
  struct TableQueue {
    std::deque<QString> order;
    QHash<QString, Queued> rows;
  };
  // Whose a batch, a delete or the settings' push is: the account and the session it was made in.
  struct Owner {
    QString user;
    quint64 session = 0;
  };
  struct Batch {
    QString table;
    QStringList keys;
    QList<Queued> queued;
    Owner owner;
    // Filled when it goes: the rows as the ledger holds them and their keys.
    QList<Row> rows;
    QStringList sentKeys;
    // A row of it waited, or the batch waited for the write turn: it is compared before it goes.
    bool waited = false;
    // The backend's copies that kept rows of it from going, to take into the ledger.
    QList<Row> copies;
    // The rows marked as sent before the request went (schema::sentCopyColumn and
    // schema::sentAfterVersionColumn): the local id, the marks the row held before and those it was
    // given. An upload known not to have been done puts the marks back.
    struct SentMark {
      SqlValue id;
      SqlValue before;
      SqlValue beforeVersion;
      SqlValue given;
      SqlValue givenVersion;
    };
    QList<SentMark> sentMarks;
  };
  // unknown: the request failed without telling whether the backend took the rows; declined: it is
  // known not to have been done (the backend refused it, or it never left).
  enum class Outcome { sent, refused, declined, unknown, notTheirs };

  // One push at a time per row: a push of a row waits for the earlier ones of the same row.
  struct Lane {
    bool busy = false;
    std::deque<std::coroutine_handle<>> waiting;
  };
  // Holds only pointers: GCC 12 copies a coroutine's awaiter bitwise, which a QString would not
  // survive.
  struct LaneWait {
    SyncPushService* service;
    const QString* key;
    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept {}
  };
  void leaveLane(const QString& key);
  // The row's push was answered: its lane goes, and until endSettling it counts as settling.
  void settle(const QString& key);
  void endSettling(const QString& key);
  // Whether a push of the row is on its way, or its bookkeeping waits.
  bool pushUnderWay(const QString& key) const { return lanes_.contains(key) || settling_.contains(key); }
  // The lane of one local row: table and id; a row without an id has none. The budget settings
  // have one lane.
  static QString laneKey(const QString& table, const SqlValue& id);
  static QString settingsLane();
  // The condition of a row left to send for the account bound to its one parameter (or for none
  // in particular).
  static QString markedFor();
  // Holds only a pointer, as LaneWait: waits for a free request slot.
  struct SlotWait {
    SyncPushService* service;
    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle) { service->slotWaiters_.push_back(handle); }
    void await_resume() const noexcept {}
  };
  void leaveSlot();
  // Waits until no pull holds `table`, then for a request slot, so that a push a pull holds keeps
  // no slot from the tables the pull has let go; a pull that took the table while it waited for
  // the slot has it give the slot back and wait again. Answers whether a pull held it.
  QCoro::Task<bool> slotOutsidePulls(QString table);
  // Holds only pointers, as LaneWait: waits for the pulls that hold `table` to let it go or end.
  struct PullWait {
    SyncPushService* service;
    const QString* table;
    bool await_ready() const { return !service->pullHolds(*table); }
    void await_suspend(std::coroutine_handle<> handle) { service->pullWaiters_.push_back(handle); }
    void await_resume() const noexcept {}
  };
  // Holds only pointers: waits for the requests of one table in flight to end.
  struct SendingWait {
    SyncPushService* service;
    const QString* table;
    bool await_ready() const { return service->sending_.value(*table) == 0; }
    void await_suspend(std::coroutine_handle<> handle) { service->sendingEnded_[*table].push_back(handle); }
    void await_resume() const noexcept {}
  };
  // A request of `table` counted in flight while it lives.
  class Sending {
   public:
    Sending(SyncPushService* service, QString table);
    ~Sending();
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;

   private:
    SyncPushService* service_;
    QString table_;
  };
  void endSending(const QString& table);
  void endPullHold(quint64 hold);
  // Whether a running pull holds `table` back: it has not brought the table down yet.
  bool pullHolds(const QString& table) const;
  // The tables the running pulls of this session have let go.
  QSet<QString> tablesLetGo() const;
  // Whether a delete or settings push that a pull held back must wait as at a session's start: the
  // pull failed for its table.
  bool heldAfterPull(const QString& table, const QString& lane) const;
  // After a pull failed for them: the tables' queued rows wait as an earlier session's do.
  void holdUncompared(const QStringList& tables);
  // A delete of a row the ledger keeps that a pull held back: false when the pull brought a later
  // copy of the row meanwhile (its mark and delete are gone).
  bool stillDeletedHere(const QString& table, const SqlValue& localId);

  // `markFor`: the account the row is marked dirty for before it goes (a write reported); a
  // resend's rows are marked already (empty) and have waited.
  void enqueue(const QString& table, const Row& row, const QString& markFor = {}, bool waited = true);
  Owner owner();
  // Whether what `owner` made may go now: its session lasts and its account is signed in.
  bool stillOwned(const Owner& owner);
  // The batch's rows the ledger holds marked for its owner, as it holds them now.
  void readBatch(Batch& batch);
  // The keys the backend knows `rows` of `entry` by (SyncPushWriteCheck::cloudKey, or the cloud id
  // stored as they went), for those that have one.
  QStringList cloudKeys(const SyncTable& entry, const QList<Row>& rows);
  // What this session's uploads and deletes left (refused by the backend, failed here or without
  // telling whether the backend took it, or not compared) goes with the next push, held or not,
  // compared first with the backend's copy, which may be the phone's later change made over the
  // copy sent or since; a failure heard after its session ended is left to the resend of a later
  // session.
  void noteRefused(const QString& key, const Owner& owner);
  // A delete whose request the backend refused, or which failed without telling whether the backend
  // took it, goes again as such an upload does. Its record or mark stays.
  void noteDeleteLeft(const QString& table, const QString& lane, const Owner& owner, bool unknown);
  // Settings that did not go up stay marked and go with the next push, compared first.
  void noteSettingsLeft(const QString& lane, const Owner& owner);
  bool sendsNow(const QString& table, const QString& key) const;
  // Marks the queued rows dirty, then starts batches while a request slot is free.
  void pump();
  void schedulePump();
  void markQueuedDirty();
  // Marks the settings as `written` for `owner`, the account whose session saved them, unless
  // they were changed since; none: nothing is marked.
  void markSingletonDirty(const Row& written, const QString& owner);
  // Whether the settings row is marked for `user` (or for no account in particular) already.
  bool settingsMarked(const SqlValue& id, const QString& user);
  // Clears the settings' mark unless they were changed since `sent` went.
  void clearSettingsMark(const Row& sent);
  static void clearMarkIfUnchanged(Database& db, const QString& table, const Row& sent);
  // Completes when no long job (an import, a bulk save) holds the ledger's write turn, so that the
  // push's own bookkeeping is never refused as busy.
  QCoro::Task<> writeTurn();
  bool writeTurnTaken();
  // Runs `then` (marking and sending the queued rows, reading the dirty rows) once the write turn
  // is free; `waiting` keeps it to one wait at a time.
  void afterTurn(bool& waiting, void (SyncPushService::*then)());
  QCoro::Task<> whenTurnIsFree(bool& waiting, void (SyncPushService::*then)());
  // Marks the rows dirty for `owner` (none: no account recorded): all of them, or only those not
  // marked yet.
  enum class MarkRows { all, clean };
  static void markDirty(Database& db, const QString& table, const SqlArgs& localIds, const QString& owner,
                        MarkRows which = MarkRows::all);
  // The signed-in account's id, or empty.
  QString currentUserId();
  // The account the session started with while it is still the one signed in, else empty: a
  // write made once a sign-out has begun is marked for nobody.
  QString sessionAccount();
  // The account the write on `db` being marked or reported belongs to: the one named when it
  // began, else (nothing named) the session's as now.
  QString ownerOf(Database& db);
  // Whether the write being reported belongs to this session's account.
  bool reportedHere();
  // Sends again what a failed upload or delete left, once something new is pushed.
  void resendWhatFailed();
  // After a delete went through (or had nothing to delete): its record and the row's mark go.
  // `recorded`: the time its record in sync_pending_deletes held when it went.
  void forgetDelete(const QString& table, const SqlValue& localId, const QString& lane, const SqlValue& recorded);
  Batch takeBatch();
  QCoro::Task<> uploadBatch(Batch batch);
  QList<Row> cloudRows(const SyncTable& entry, QList<Row>& rows, QList<Batch::SentMark>* sentMarks);
  static void markSent(Database& db, const QString& table, const QList<Batch::SentMark>& marks, bool undo);
  // Answers whether the sent rows' marks are left to clear (under the write turn).
  bool settleBatch(const Batch& batch, Outcome outcome);
  void clearSentMarks(const Batch& batch);
  // The cloud id the ledger holds for the row, or none.
  static std::optional<QString> storedCloudId(Database& db, const QString& table, const SqlValue& localId);
  // `waited`: the write did not go as it was made (a resend's).
  void startDelete(const QString& table, const SqlValue& localId, const std::optional<QString>& cloudId, bool waited);
  void startSingleton(const Row& row, bool waited);
  QCoro::Task<> sendDelete(QString table, SqlValue localId, std::optional<QString> cloudId, Owner owner, bool waited);
  QCoro::Task<> sendSingleton(Row row, Owner owner, bool waited);
  // Whether a push of `table` must wait for a request slot or a pull now.
  bool slotTaken(const QString& table) const;

  // The check a write that waited passes before it goes (sync_push_waited_writes.cpp).
  SyncPushWriteCheck writeCheck();
  // Compares the batch's rows with the backend's copies (read again after a long job took the write
  // turn meanwhile) and leaves in it only those that go; the copies that kept the others go to
  // `batch.copies`. Answers whether the comparison was made; else nothing of the batch goes.
  QCoro::Task<bool> compareBatch(Batch* batch);
  // The row a delete is: the row the ledger keeps, or, gone for good, its delete's time as updated_at.
  Row deleteAsRow(const QString& table, const SqlValue& localId, const SqlValue& recorded);
  // Takes the copies that kept writes of `owner` from going, once no long job holds the write turn
  // and while `owner`'s session lasts; `keys` (lane keys) stay marked for the next push if it fails.
  QCoro::Task<> takeCopies(QString table, QList<Row> copies, Owner owner, QStringList keys);

  std::shared_ptr<SyncCloudDataSource> cloud();
  void startValidation();
  void handleValidation(const QJsonObject& answer);

  template <class Start>
  void startKeepingAlive(Start start);

  std::function<Database&()> database_;
  CloudFactory cloudFactory_;
  Clock clock_;
  std::shared_ptr<SyncCloudDataSource> cloud_;
  bool sessionActive_ = false;
  std::optional<QDateTime> lastValidatedAt_;
  std::function<void(bool)> flagStore_;
  SessionEventStream events_;
  QHash<QString, Lane> lanes_;
  // Lane keys of rows whose upload or delete was answered and whose marks or records wait for the
  // write turn: they are not read as left to send meanwhile.
  QHash<QString, int> settling_;
  QHash<QString, TableQueue> queue_;
  // Queued ids not yet marked dirty, by the account they are marked for and by table.
  QHash<QString, QHash<QString, QList<SqlValue>>> unmarked_;
  int pendingSingletons_ = 0;  // budget settings pushes started and not yet ended
  int deletesUnderWay_ = 0;    // deletes started and not yet ended
  int inFlight_ = 0;
  int inFlightRows_ = 0;
  std::deque<std::coroutine_handle<>> slotWaiters_;
  bool pumping_ = false;
  bool pumpAgain_ = false;
  bool pumpScheduled_ = false;
  bool waitingForTurn_ = false;   // a pump waits for the write turn
  bool waitingToResend_ = false;  // a read of the dirty rows waits for it
  quint64 session_ = 0;
  QString sessionUser_;        // the account signed in when the session started
  QSet<QString> heldTables_;   // tables whose unsent rows wait for a pull to compare them
  QSet<QString> refusedHere_;  // lane keys whose upload or delete this session left unsent
  qint64 backendVersionSeen_ = 0;  // the highest version a pull knew handed out
  bool dirtyLeft_ = false;     // an upload failed: its rows wait in the ledger as dirty
  // A pull that holds the push: the session it started in and the tables it has let go.
  struct PullHold {
    quint64 session = 0;
    QSet<QString> letGo;
  };
  std::map<quint64, PullHold> pullHolds_;  // by the hold's number
  quint64 nextPullHold_ = 0;
  bool pullHeldRows_ = false;  // the running pulls held back queued rows (said once)
  std::deque<std::coroutine_handle<>> pullWaiters_;
  QHash<QString, int> sending_;  // requests in flight by table
  QHash<QString, std::deque<std::coroutine_handle<>>> sendingEnded_;
  qint64 nextAnonymous_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const Provider<std::shared_ptr<SyncPushService>> syncPushServiceProvider;

// Makes the push service hear the ledger's writes in the container given this override.
Override syncPushServiceAsWriteObserver();

}  // namespace brumelo
