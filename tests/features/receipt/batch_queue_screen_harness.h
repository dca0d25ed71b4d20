/*
 * Drives a DesktopBatchQueueScreen whose calls to the outside end in lambdas made by deps(), which
 * record what they receive in the harness's public fields and take their answers from there. A
 * test sets those fields and usually fills the queue, then calls open(), which builds the screen
 * from deps() once. A scripted run stays suspended until the test has reported results through
 * onResult and releases its end gate. The free functions build the payments and results to report.
 */
#pragma once
// The batch screen in a window over a real queue on a test ledger, with its outside scripted: the
// file dialog, the copies, the analysis run (held until the test answers it), the save and the
// entry screen it opens.
#include <QCoroTask>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "core/calendar.h"
#include "core/error.h"
#include "core/platform/platform_interfaces.h"
#include "features/receipt/domain/batch_queue_notifier.h"
#include "features/receipt/presentation/desktop_batch_queue_screen.h"
#include "support/event_loop.h"
#include "support/ledger_fixture.h"
#include "widgets/message_bar.h"

namespace brumelo::test {

// Fixed so that dates do not depend on the day the tests run; parsed() defaults to this same day.
inline const QDateTime kBatchNow = calendar::localDateTime(2026, 3, 14, 9, 30);

class ScriptedFileDialogs : public FileDialogService {
 public:
  QCoro::Task<QStringList> pickFiles(QString, QString, bool multiple) override {
    ++picks;
    multipleAsked = multiple;
    // Thrown inside the coroutine, so it reaches the caller when the task is awaited; the pick has
    // already been counted by then.
    if (!failure.isEmpty()) throw AppException(failure);
    QStringList answer = picked;
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> pickSavePath(QString, QString, QString) override { co_return std::nullopt; }
  QStringList picked;
  QString failure;
  int picks = 0;
  bool multipleAsked = false;
};

// One analysis run as the screen started it; the test answers its items and then ends it.
struct ScriptedRun {
  std::vector<BatchImageItem> items;
  BatchAnalysisService::ResultCallback onResult;
  // Shared with the screen and read-only here: a test can see through it whether the run was told
  // to stop.
  std::shared_ptr<const bool> cancelled;
  PushGate end;
};

inline ParsedExpenseData parsed(const QString& store, double amount,
                                const QString& date = QStringLiteral("2026-03-14")) {
  ParsedExpenseData data;
  data.store = store;
  data.amount = amount;
  data.category = QStringLiteral("식비");
  data.date = date;
  return data;
}

inline BatchAnalysisResult succeeded(const QString& id, const ParsedExpenseData& data) {
  BatchAnalysisResult result;
  result.id = id;
  result.success = true;
  result.parsedData = data;
  return result;
}

// Leaves success at its default and carries no parsed data, only the reason.
inline BatchAnalysisResult failedResult(const QString& id, const QString& why) {
  BatchAnalysisResult result;
  result.id = id;
  result.errorMessage = why;
  return result;
}

class BatchScreenHarness {
 public:
  BatchScreenHarness(ProviderContainer& container, QSize size = {960, 640})
      : queue(container.read(batchQueueProvider)) {
    folder.setAutoRemove(true);
    window.resize(size);
    // A layout constructed with a widget installs itself there and belongs to it, so the pointer
    // need not be kept.
    new QVBoxLayout(&window);
    window.layout()->setContentsMargins(0, 0, 0, 0);
  }
  ~BatchScreenHarness() {
    // The screen's lambdas point back into this harness, so it is deleted while the fields still
    // exist. Only then are the gates released, letting suspended runs finish.
    delete screen;
    for (auto& run : runs) run->end.release();
  }

  BatchQueueScreenDeps deps() {
    BatchQueueScreenDeps d;
    d.queue = queue;
    d.fileDialogs = dialogs;
    d.copyImage = [this](const QString& path) -> Result<QString> {
      if (path.contains(QStringLiteral("broken"))) return Result<QString>::failure(QStringLiteral("copy failed"));
      // Hands back the source path itself, so a queued item shows the test's own file and nothing
      // is duplicated.
      return Result<QString>::success(path);
    };
    // Advances on each reading, the first giving 1000001, so ids built from the clock differ
    // between batches added one after another.
    d.microsecondClock = [this] { return std::chrono::system_clock::time_point(std::chrono::microseconds(++micros)); };
    d.deleteImage = [this](const QString& path) { deleted << path; };
    // A real run wins over the scripted one; with analyses false and no real run, analyze is left
    // as the deps default.
    if (analyzeWith) {
      d.analyze = analyzeWith;
    } else if (analyses) {
      d.analyze = [this](std::vector<BatchImageItem> items, BatchAnalysisService::ResultCallback onResult,
                         std::shared_ptr<const bool> cancelled) -> QCoro::Task<> {
        auto run = std::make_shared<ScriptedRun>();
        run->items = std::move(items);
        run->onResult = std::move(onResult);
        run->cancelled = std::move(cancelled);
        // Closed before the run is listed, so that pass() below holds until the test releases it.
        // The coroutine shares ownership of the run and can finish even if the list lets go of it.
        run->end.close();
        runs.push_back(run);
        co_await run->end.pass();
      };
    }
    d.save = [this](std::vector<BatchImageItem> items, const QString& noStoreName) {
      // Runs before anything is decided, so a test can act in the middle of a save, even by
      // setting saveFailure. A failure throws before items are recorded or removed, leaving the
      // queue as it was.
      if (duringSave) duringSave();
      if (!saveFailure.isEmpty()) throw AppException(saveFailure);
      saved = items;
      noStore = noStoreName;
      QStringList ids;
      for (const BatchImageItem& item : items) ids << item.id;
      queue->removeItems(ids);
      return static_cast<int>(items.size());
    };
    d.currencySymbol = [] { return QStringLiteral("원"); };
    d.clock = [] { return kBatchNow; };
    return d;
  }

  DesktopBatchQueueScreen* open() {
    BatchQueueNavigation navigation;
    navigation.home = [this] { ++homes; };
    navigation.openEntry = [this](QVariantMap extras) -> QCoro::Task<QVariant> {
      // Recorded before the gate, so a test can inspect the request while the entry screen counts
      // as open. The answer is read only after the gate and may be set until then.
      entryExtras << extras;
      co_await entryGate.pass();
      QVariant answer = entryAnswer;
      co_return answer;
    };
    screen = new DesktopBatchQueueScreen(deps(), std::move(navigation), &window);
    window.layout()->addWidget(screen);
    window.show();
    nextTurn();
    nextTurn();
    return screen;
  }

  // A readable image file of its own in the test folder.
  QString image(const QString& name, QColor colour = QColor(0xe0, 0xe8, 0xf0)) {
    const QString path = folder.filePath(name);
    QImage image(300, 420, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
  }

  BatchImageItem item(const QString& id, BatchImageStatus status, std::optional<ParsedExpenseData> data = {}) {
    BatchImageItem made;
    made.id = id;
    // Named after the id, so a second item with the same id overwrites the first one's picture.
    // The item is only built here; the test adds it to the queue.
    made.imagePath = image(id + QStringLiteral(".png"));
    made.capturedAt = kBatchNow;
    made.status = status;
    made.sourceType = PaymentSourceType::gallery;
    if (data) made.parsedData = std::make_shared<const ParsedExpenseData>(*data);
    return made;
  }

  QStringList ids() const {
    QStringList out;
    for (const BatchImageItem& i : queue->items()) out << i.id;
    return out;
  }
  const BatchImageItem* find(const QString& id) const { return queue->find(id); }
  QString message() {
    MessageBar* bar = MessageBar::current(&window);
    // Empty when no bar is showing, so tests can compare without a null check.
    return bar ? bar->text() : QString();
  }
  template <class W = QWidget>
  W* child(const QString& name) const {
    // Searches the whole widget tree by object name and gives null when nothing of type W has that
    // name.
    return window.findChild<W*>(name);
  }

  QTemporaryDir folder;
  QWidget window;
  std::shared_ptr<BatchQueueNotifier> queue;
  std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
  // Read once, in deps(); changing it after open() has no effect on the screen.
  bool analyses = true;
  BatchQueueScreenDeps::AnalysisRun analyzeWith;  // a real run in place of the scripted one
  std::vector<std::shared_ptr<ScriptedRun>> runs;
  QStringList deleted;
  std::vector<BatchImageItem> saved;
  QString noStore;
  QString saveFailure;
  std::function<void()> duringSave;
  QList<QVariantMap> entryExtras;
  PushGate entryGate;
  QVariant entryAnswer;
  int homes = 0;
  qint64 micros = 1'000'000;
  DesktopBatchQueueScreen* screen = nullptr;
};

}  // namespace brumelo::test
