#pragma once
// A fresh ledger, the backend double with its sync tables, and a client that signs in as one of
// two users; the cloud and local data sources and the repository over them.
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "backend_double.h"
#include "core/backend/backend_client.h"
#include "core/backend/backend_fixture.h"
#include "core/providers/clock_provider.h"
#include "features/budget/data/budget_data_source.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_repository.h"
#include "features/sync/domain/sync_service.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "support/log_capture.h"
#include "sync_double.h"

namespace brumelo::test {

class SyncTest : public LedgerTest {
 protected:
  static constexpr auto kUser = "8d0f6b2e-0000-4000-8000-000000000001";
  static constexpr auto kOtherUser = "8d0f6b2e-0000-4000-8000-000000000002";

  SyncTest() {
    double_.setClock([this] { return now_; });
    double_.addUser({kUser, "kim@example.com", {}, {}});
    double_.addUser({kOtherUser, "lee@example.com", {}, {}});
    double_.start();
    BackendClient::Options options;
    options.credentials = store_;
    options.clock = [this] { return now_; };
    // No test here waits for a call to time out: the limit only ends a call the double never
    // answers. The double answers on the test's own thread, after the work queued before it, and a
    // large upload under the sanitizers on a busy machine takes seconds.
    options.timeout = std::chrono::seconds(60);
    client_ = std::make_unique<BackendClient>(BackendConfig{double_.url(), double_.publishableKey()}, options);
    await(client_->start());
  }

  void signIn(const char* user = kUser) { await(client_->auth().exchangeCodeForSession(double_.issueAuthCode(user))); }

  Clock clock() {
    return [this] { return now_; };
  }

  // The client gives up on the requests the double holds, as its time-out ends them: it ends each
  // one's reply itself, so it hears the failure whatever the connection still brings (a connection
  // closed in the middle of a body can be read as the body's end), and the double lets the
  // connections go. Answers how many connections the client was still waiting on.
  int giveUpOnHeld() {
    QList<QPointer<QNetworkReply>> open;
    for (QNetworkReply* reply : client_->findChildren<QNetworkReply*>()) open << reply;
    // Requests alike are matched in the order they were made, as the double took them.
    for (const DoubleCall& call : double_.heldAwaited()) {
      const auto it = std::find_if(open.begin(), open.end(), [&](const QPointer<QNetworkReply>& reply) {
        return reply && !reply->isFinished() && asks(*reply, call);
      });
      if (it == open.end()) {
        ADD_FAILURE() << "the client has no request on its way for " << call.method.toStdString() << ' '
                      << call.path.toStdString();
        continue;
      }
      const QPointer<QNetworkReply> reply = *it;
      open.erase(it);
      // abort() ends the reply at once: the program's handling of the failure runs inside the call.
      if (reply) reply->abort();
    }
    return double_.cutHeld();
  }
  static bool asks(const QNetworkReply& reply, const DoubleCall& call) {
    const QNetworkRequest& request = reply.request();
    const QUrl url = request.url();
    return QString::fromLatin1(request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray()) == call.method &&
           url.path(QUrl::FullyDecoded) == call.path && QUrlQuery(url).queryItems(QUrl::FullyDecoded) == call.query;
  }

  // An expense as the cloud holds it.
  static QJsonObject cloudExpense(const QString& cloudId, qint64 version,
                                  const QString& updatedAt = "2025-03-01T00:00:00Z", const char* user = kUser) {
    return QJsonObject{{"user_id", user},
                       {"cloud_id", cloudId},
                       {"id", version},
                       {"store", "store " + cloudId},
                       {"amount", 1500},
                       {"category_id", "food"},
                       {"date", qint64(1740787200000)},
                       {"is_refunded", false},
                       {"items", "[]"},
                       {"updated_at", updatedAt},
                       {"created_at", updatedAt},
                       {"sync_version", version},
                       {"deleted_at", QJsonValue::Null},
                       {"source_device", "mobile"}};
  }
  static QJsonArray cloudExpenses(int count, qint64 firstVersion = 1) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i) rows.append(cloudExpense(QString("c-%1").arg(i), firstVersion + i));
    return rows;
  }

  int localCount(const QString& table, const QString& where = "1") {
    return int(*db().queryFirst("SELECT COUNT(*) AS n FROM " + table + " WHERE " + where)->value("n").integer());
  }

  QDateTime now_ = QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
  BackendDouble double_;
  SyncDouble sync_{double_};
  std::shared_ptr<MemoryCredentialStore> store_ = std::make_shared<MemoryCredentialStore>();
  std::unique_ptr<BackendClient> client_;
  std::shared_ptr<SyncLocalDataSource> local_ =
      std::make_shared<SyncLocalDataSource>([this]() -> Database& { return db(); }, clock());

  std::shared_ptr<SyncRepository> repository() {
    return std::make_shared<SyncRepository>(local_, std::make_shared<SyncCloudDataSource>(client_.get(), clock()),
                                            clock());
  }
  SyncCloudDataSource cloud() { return SyncCloudDataSource(client_.get(), clock()); }
  // Saves an expense of 1,200 through the ledger's writer; answers its id.
  qint64 saveExpense(const QString& store) {
    Expense e;
    e.store = store;
    e.amount = 1200;
    e.date = 1740787200000;
    e.categoryId = "food";
    return ExpenseDataSource(helper(), clock()).insert(e);
  }
  // Saves a rent of 500,000 due on the 25th through the ledger's writer.
  void saveRent(const QString& id) {
    FixedExpense f;
    f.id = id;
    f.name = "rent";
    f.amount = 500000;
    f.paymentDay = 25;
    f.categoryId = "food";
    FixedExpenseDataSource(helper(), clock()).insert(f);
  }
  // Budget settings of 300,000 whose upload the backend refuses; they stay marked.
  void saveRefusedBudgetSettings() {
    double_.failNext("/rest/v1/sync_budgets", 500);
    LogCapture log;
    BudgetDataSource(helper(), clock()).insert(BudgetEntity{std::nullopt, 300000, 0, 0, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return log.contains("upsertRows(sync_budgets) failed"); }));
    nextTurn();
    EXPECT_EQ(localCount("budgets", "is_dirty = 1"), 1);
  }
  // Ends this "process": the ledger closes, and its push's uploads, deletes and session checks still
  // under way end as the backend answers them, so that no task of it outlives the test.
  void endProcessAndItsPushes() {
    const std::weak_ptr<SyncPushService> last = container().read(syncPushServiceProvider);
    // The connections close only once the last push has ended: one waiting for the write turn is
    // woken and fails at its next step instead of waiting on a closed ledger.
    container_.reset();
    EXPECT_TRUE(waitUntil([&] { return last.expired(); }));
    resetLedger();
  }
  // A new process whose sync reaches the double as the signed-in user, at the test's clock.
  void newProcess() {
    endProcessAndItsPushes();
    BackendClient* client = client_.get();
    resetLedger({clockProvider.overrideWithValue(clock()), backendClientProvider.overrideWith([client](Ref&) {
                   return std::shared_ptr<BackendClient>(client, [](BackendClient*) {});
                 })});
    pushService().setCloud(std::make_shared<SyncCloudDataSource>(client_.get(), clock()));
  }
  // The session starts as the PC's does: the push is switched on and the first pull runs; then
  // what it let go has gone up.
  void startSession() {
    SyncService& service = container().read(syncServiceProvider.notifier);
    service.setSessionActive(true);
    const auto pulled = await(service.smartPull());
    ASSERT_TRUE(pulled.isSuccess());
    ASSERT_TRUE(pulled.data().errors.isEmpty());
    settle();
  }
  // Waits until the push has nothing queued or in flight, also after the turn in which its last
  // answers were taken in.
  void settle() {
    ASSERT_TRUE(waitUntil([&] { return pushService().pendingRows() == 0; }));
    nextTurn();
    ASSERT_TRUE(waitUntil([&] { return pushService().pendingRows() == 0; }));
  }
  // The push sends to the double as the signed-in user from here on.
  void startPushSession() {
    pushService().setCloud(std::make_shared<SyncCloudDataSource>(client_.get(), clock()));
    pushService().setSessionActive(true);
  }

  struct ChildRun {
    QStringList lines;
    bool killed = false;
    bool finished = false;
    int exitCode = -1;
  };

  // Runs the tests' sync child program (tests/programs/sync_pull_child.cpp) with `arguments` and
  // kills it (SIGKILL) at the first line of its output that `killAt` accepts.
  static ChildRun runSyncChild(const QStringList& arguments, const std::function<bool(const QString&)>& killAt) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationDirPath() + "/sync_pull_child");
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildRun run;
    QEventLoop loop;
    QByteArray pending;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
      pending += child.readAllStandardOutput();
      for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
        run.lines << line;
        if (!run.killed && killAt(line)) {
          run.killed = true;
          child.kill();
        }
      }
    });
    QObject::connect(&child, &QProcess::finished, &loop, [&](int code, QProcess::ExitStatus status) {
      run.finished = status == QProcess::NormalExit;
      run.exitCode = code;
      loop.quit();
    });
    QObject::connect(&child, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) {
        ADD_FAILURE() << "the child did not start: " << child.errorString().toStdString();
        loop.quit();
      }
    });
    QTimer::singleShot(std::chrono::minutes(5), &loop, [&] {
      ADD_FAILURE() << "the child did not end";
      child.kill();
    });
    child.start();
    loop.exec();
    child.waitForFinished();
    return run;
  }
};

// Signed in, in a process whose session has started as the PC's does; the process and its pushes
// end with the test. The test's clock may move by hours.
class SessionSyncTest : public SyncTest {
 protected:
  SessionSyncTest() {
    double_.setAccessTokenLifetime(24 * 3600);
    signIn();
    newProcess();
    startSession();
  }
  ~SessionSyncTest() override { endProcessAndItsPushes(); }

  // Changes the store of expense `id` here, as the expense screen saves it.
  void editStore(qint64 id, const QString& store) {
    Expense e = *ExpenseDataSource(helper(), clock()).getById(id);
    e.store = store;
    ASSERT_EQ(ExpenseDataSource(helper(), clock()).update(e), 1);
  }
  // Waits until nothing of the push is queued, in flight or on its way to a delete.
  void settlePushes() {
    ASSERT_TRUE(test::waitUntil([&] {
      return pushService().deletesUnderWay() == 0 && pushService().requestsInFlight() == 0 &&
             pushService().pendingRows() == 0;
    }));
    settle();
  }

  // The backend's row of `cloudTable` under `cloudId`, or an empty object.
  QJsonObject cloudRowIn(const QString& cloudTable, const QString& cloudId) {
    for (const QJsonValue& row : double_.tableRows(cloudTable)) {
      if (row["cloud_id"].toString() == cloudId) return row.toObject();
    }
    return {};
  }
};

}  // namespace brumelo::test
