// Time from process start to the first frame of the main window's application, on a ledger of
// the size given. Run through scripts/measure-startup:
//   startup_bench --seed N   fills the application-support folder with N expenses over 3 years
//   startup_bench            starts the application as the program does and exits at its first
//                            frame, printing the milliseconds since main() began
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

#include "data/database_factory.h"
#include "data/database_helper.h"
#include "data/expense_database.h"
#include "features/expense/data/expense_data_source.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "main_desktop.h"
#include "models/expense.h"

namespace {

int seed(int count) {
  using namespace brumelo;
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

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brumelo"));
  const QStringList args = QApplication::arguments();
  if (args.size() == 3 && args[1] == QLatin1String("--seed")) return seed(args[2].toInt());

  QMainWindow window;
  window.setGeometry(10, 10, 1200, 800);
  brumelo::desktopMain(&window, {}, nullptr);
  window.show();
  // Poll for the root view, then force its first frame.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* root = qobject_cast<brumelo::BrumeloDesktopApp*>(window.centralWidget());
    if (!root) return;
    poll.stop();
    window.grab();
    std::printf("first frame after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
    QApplication::quit();
  });
  poll.start(1);
  return QApplication::exec();
}
