// Time from process start to the first frame of the main window's application, on a ledger of
// the size given. Run through scripts/measure-startup:
//   startup_bench --seed N   fills the application-support folder with N expenses over 3 years
//   startup_bench            starts the application as the program does and exits at its first
//                            frame, printing the milliseconds since main() began
//   startup_bench --sign-in  signs in and pairs this computer against the backend of
//                            BRUMELO_BACKEND_URL (the local double, which approves pairing codes
//                            itself), waits for the first pull and exits: the PC session is then
//                            stored on disk as after a user's sign-in
//   startup_bench --dashboard  the daily start: starts as the program does with that stored
//                            session and exits at the first frame that shows the dashboard with
//                            its data, the session active and nothing over it, printing the
//                            milliseconds since main() began
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

#include <QCoroNetworkReply>

#include "core/async.h"
#include "core/error.h"
#include "core/platform/platform_services.h"
#include "core/platform/sign_in_window.h"
#include "data/database_factory.h"
#include "data/database_helper.h"
#include "data/expense_database.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/expense/data/expense_data_source.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/sync/presentation/sync_view_model.h"
#include "main_desktop.h"
#include "models/expense.h"

namespace {

using namespace brumelo;

int seed(int count) {
  initDatabaseFactory();
  QRandomGenerator random(7);
  const qint64 from = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
  const qint64 to = QDateTime(QDate(2027, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
  const char* const categories[] = {"food", "cafe", "transport", "shopping", "living", "medical", "other"};
  std::vector<Expense> all;
  all.reserve(count);
  for (int i = 0; i < count; ++i) {
    Expense e;
    e.store = QStringLiteral("가게 %1").arg(random.bounded(500));
    e.amount = random.bounded(1, 200) * 100.0;
    e.categoryId = QString::fromLatin1(categories[random.bounded(7)]);
    e.date = from + static_cast<qint64>(random.bounded(static_cast<double>(to - from)));
    all.push_back(e);
  }
  DatabaseHelper helper(std::make_shared<ExpenseDatabase>());
  ExpenseDataSource(helper, brumelo::systemClock()).insertAll(all);
  std::printf("seeded %d expenses\n", count);
  return 0;
}

// The sign-in page of the local double answers at once with a redirect to the callback address:
// following it over HTTP stands in for the web view.
class RedirectSignInWindow : public SignInWindow {
 public:
  QCoro::Task<QUrl> signIn(QUrl address, QString callbackScheme) override {
    Q_UNUSED(callbackScheme);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network_.get(request);
    co_await reply;
    reply->deleteLater();
    const QUrl callback = reply->header(QNetworkRequest::LocationHeader).toUrl();
    if (!callback.isValid()) throw AppException(QStringLiteral("The sign-in page gave no callback address"));
    co_return callback;
  }

 private:
  QNetworkAccessManager network_;
};

BrumeloDesktopApp* rootOf(QMainWindow& window) { return qobject_cast<BrumeloDesktopApp*>(window.centralWidget()); }

bool sessionActive(ProviderContainer& container) {
  return std::holds_alternative<desktop_session::Active>(container.read(desktopSessionViewModelProvider));
}

// Signs in, asks for a pairing code (the double approves it) and waits for the session and its
// first pull.
QCoro::Task<> signInAndPair(ProviderContainer& container) {
  DesktopSessionViewModel& session = container.read(desktopSessionViewModelProvider.notifier);
  co_await session.signInWithGoogle();
  if (!sessionActive(container)) co_await session.generateActivationCode();
}

int signIn(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  QMainWindow window;
  window.setGeometry(10, 10, 1200, 800);
  auto platform = std::make_shared<PlatformServices>();
  platform->registerService<SignInWindow>(std::make_shared<RedirectSignInWindow>());
  desktopMain(&window, {}, platform);
  window.show();
  bool started = false;
  int result = 1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    BrumeloDesktopApp* root = rootOf(window);
    ProviderContainer* container = root ? ProviderContainer::of(root) : nullptr;
    if (!container) return;
    if (!started) {
      started = true;
      runGuarded(signInAndPair(*container));
      return;
    }
    const bool synced = std::holds_alternative<sync_state::Synced>(container->read(syncViewModelProvider));
    if (!sessionActive(*container) || !synced) return;
    poll.stop();
    std::printf("signed in; the PC session is stored\n");
    result = 0;
    QApplication::quit();
  });
  poll.start(20);
  // A pairing that never completes ends the run.
  QTimer::singleShot(std::chrono::seconds(60), [] {
    std::fprintf(stderr, "startup_bench: the sign-in did not complete\n");
    QApplication::quit();
  });
  QApplication::exec();
  return result;
}

// The dashboard as the user meets it: shown with its data, the session active, no overlay.
bool dashboardReady(BrumeloDesktopApp& root) {
  ProviderContainer* container = ProviderContainer::of(&root);
  if (!container || root.isShowingLoginGate() || root.isOverlayShown() || !root.mainApp()) return false;
  if (!root.mainApp()->isVisible() || !sessionActive(*container)) return false;
  return container->read(dashboardViewModelProvider).as<DashboardUiState::Loaded>() != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  if (argc == 2 && QByteArray(argv[1]) == "--sign-in") return signIn(argc, argv);
  const bool dashboard = argc == 2 && QByteArray(argv[1]) == "--dashboard";
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  const QStringList args = QApplication::arguments();
  if (args.size() == 3 && args[1] == QLatin1String("--seed")) return seed(args[2].toInt());

  QMainWindow window;
  window.setGeometry(10, 10, 1200, 800);
  brumelo::desktopMain(&window, {}, nullptr);
  window.show();
  // Poll for the root view (and, for the daily start, the ready dashboard), then force its frame.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    BrumeloDesktopApp* root = rootOf(window);
    if (!root || (dashboard && !dashboardReady(*root))) return;
    poll.stop();
    window.grab();
    std::printf("%s after %lld ms\n", dashboard ? "dashboard first frame" : "first frame",
                static_cast<long long>(sinceStart.elapsed()));
    QApplication::quit();
  });
  poll.start(1);
  if (dashboard) {
    QTimer::singleShot(std::chrono::seconds(30), [] {
      std::fprintf(stderr, "startup_bench: the dashboard did not come\n");
      QApplication::quit();
    });
  }
  return QApplication::exec();
}
