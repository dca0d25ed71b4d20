// A pull in a process of its own, for the tests that kill it part-way through.
//   sync_pull_child <ledger file> <backend url> <publishable key> <auth code> [hold after N commits]
// Signs in with the code, runs a full pull into the ledger and prints "commit <n>" after each
// commit of the ledger and "pulled <rows>" at the end. With a hold, it stops for good right after
// its Nth commit (printing "holding"), so that the test kills it with exactly N chunks committed.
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
#include "features/sync/data/sync_cloud_data_source.h"
#include "features/sync/data/sync_local_data_source.h"
#include "features/sync/data/sync_repository.h"

namespace {

void say(const QString& line) {
  std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brumelo;
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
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
      if (commits != holdAfter) return;
      say(QStringLiteral("holding"));
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    });

    BackendClient::Options options;
    options.credentials = std::make_shared<test::MemoryCredentialStore>();
    options.clock = systemClock();
    BackendClient client(BackendConfig{QUrl(args[2]), args[3]}, options);
    test::await(client.start());
    test::await(client.auth().exchangeCodeForSession(args[4]));

    auto local = std::make_shared<SyncLocalDataSource>([database]() -> Database& { return *database; }, systemClock());
    auto cloud = std::make_shared<SyncCloudDataSource>(&client, systemClock());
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
