// A pull, or a save with the PC session active, in a process of its own, for the tests that kill
// it part-way through.
//   sync_pull_child <ledger file> <backend url> <publishable key> <auth code> [hold after N commits]
// Signs in with the code, runs a full pull into the ledger and prints "commit <n>" after each
// commit of the ledger and "pulled <rows>" at the end. With a hold, it stops for good right after
// its Nth commit (printing "holding"), so that the test kills it with exactly N chunks committed.
//   sync_pull_child save <backend url> <publishable key> <auth code> <rows>
// Signs in, turns the push on and saves that many expenses in one bulk write to the ledger of the
// application-support folder, then stops for good the moment the write has committed (printing
// "holding"), before anything is uploaded.
#include <QCoreApplication>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "core/backend/backend_client.h"
#include "core/backend/backend_fixture.h"
#include "core/clock.h"
#include "core/error.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "data/expense_database.h"
#include "features/expense/data/expense_data_source.h"
#include "features/sync/data/sync_push_service.h"
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_repository.h"

namespace {

void say(const QString& line) {
  std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

[[noreturn]] void holdForGood() {
  say(QStringLiteral("holding"));
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// A client of the backend at `url`, signed in with the auth code.
std::unique_ptr<brumelo::BackendClient> signedInClient(const QString& url, const QString& key, const QString& code) {
  using namespace brumelo;
  BackendClient::Options options;
  options.credentials = std::make_shared<test::MemoryCredentialStore>();
  options.clock = systemClock();
  auto client = std::make_unique<BackendClient>(BackendConfig{QUrl(url), key}, options);
  test::await(client->start());
  test::await(client->auth().exchangeCodeForSession(code));
  return client;
}

int save(const QStringList& args) {
  using namespace brumelo;
  QCoreApplication::setApplicationName(QStringLiteral("brumelo"));
  const auto client = signedInClient(args[2], args[3], args[4]);

  std::shared_ptr<ExpenseDatabase> ledger;
  auto push = std::make_shared<SyncPushService>([&ledger]() -> Database& { return ledger->database(); }, nullptr,
                                                systemClock());
  push->setCloud(std::make_shared<SyncCloudDataSource>(client.get(), systemClock()));
  push->setSessionActive(true);
  ledger = std::make_shared<ExpenseDatabase>(push);
  DatabaseHelper helper(ledger);
  helper.database().addCommitListener([] { holdForGood(); });
  std::vector<Expense> expenses;
  for (int i = 0, rows = args[5].toInt(); i < rows; ++i) {
    Expense e;
    e.store = QStringLiteral("saved %1").arg(i);
    e.amount = 1000 + i;
    e.date = 1740787200000 + i;
    e.categoryId = QStringLiteral("food");
    expenses.push_back(e);
  }
  ExpenseDataSource(helper, systemClock()).insertAll(expenses);
  std::fputs("the save did not commit\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brumelo;
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 6 && args[1] == QLatin1String("save")) {
    try {
      return save(args);
    } catch (...) {
      std::fputs(qPrintable(errorText(std::current_exception()) + QLatin1Char('\n')), stderr);
      return 1;
    }
  }
  if (args.size() < 5) {
    std::fputs("usage: sync_pull_child <ledger> <url> <key> <code> [hold after N commits]\n", stderr);
    return 2;
  }
  const int holdAfter = args.size() > 5 ? args[5].toInt() : 0;
  try {
    std::shared_ptr<Database> database = Database::open(args[1]);
    int commits = 0;
    database->addCommitListener([&commits, holdAfter] {
      ++commits;
      say(QStringLiteral("commit %1").arg(commits));
      if (commits == holdAfter) holdForGood();
    });

    const auto client = signedInClient(args[2], args[3], args[4]);
    auto local = std::make_shared<SyncLocalDataSource>([database]() -> Database& { return *database; }, systemClock());
    auto cloud = std::make_shared<SyncCloudDataSource>(client.get(), systemClock());
    SyncRepository repository(local, cloud, systemClock());
    // Every commit told as it comes: the lines count the chunks.
    repository.setRefreshPace(std::chrono::milliseconds(0));
    const Result<SyncResult> result = test::await(repository.pullAll());
    if (!result.isSuccess() || !result.data().errors.isEmpty()) {
      std::fputs(qPrintable(QStringLiteral("pull failed\n")), stderr);
      return 1;
    }
    say(QStringLiteral("pulled %1").arg(result.data().pulled));
    return 0;
  } catch (...) {
    std::fputs(qPrintable(errorText(std::current_exception()) + QLatin1Char('\n')), stderr);
    return 1;
  }
}
