#pragma once
// The receipt batch screen: the user drops or picks up to ten receipt images, each is copied into
// the receipts folder and queued, the pending ones are analysed by themselves one run at a time,
// and the user reviews them by day with a preview, edits or deletes them, and saves the selected,
// analysed ones as expenses in one go. The queue outlives the screen; the selection, the preview
// and the run belong to the screen.
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/result.h"
#include "features/receipt/domain/batch_analysis_service.h"
#include "features/receipt/domain/batch_queue_intake.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace brumelo {

class AppBar;
class BatchDropArea;
class BatchQueueNotifier;
class BatchQueuePreview;
class FileDialogService;
class ProviderContainer;

struct BatchQueueScreenDeps {
  using AnalysisRun =
      std::function<QCoro::Task<>(std::vector<BatchImageItem> items, BatchAnalysisService::ResultCallback onResult,
                                  std::shared_ptr<const bool> cancelled)>;

  std::shared_ptr<BatchQueueNotifier> queue;
  std::shared_ptr<FileDialogService> fileDialogs;
  std::function<Result<QString>(const QString& path)> copyImage;
  std::function<std::chrono::system_clock::time_point()> microsecondClock;  // the system clock when empty
  std::function<void(const QString& path)> deleteImage;                     // a receipt copy; throws when it cannot
  // One analysis run: every outcome to `onResult`; it stops at its next progress point once
  // `*cancelled` is true.
  AnalysisRun analyze;
  // Stores the items as expenses, then drops their images and queue items; answers how many.
  // Throws when nothing could be stored.
  std::function<int(std::vector<BatchImageItem> items, const QString& noStoreName)> save;
  std::function<QString()> currencySymbol;
  Clock clock;
};

struct BatchQueueNavigation {
  std::function<void()> home;  // the scaffold, in place of the whole stack
  // Opens the expense entry screen with `extras`; answers what it closed with (true: saved).
  std::function<QCoro::Task<QVariant>(QVariantMap extras)> openEntry;
};

BatchQueueScreenDeps makeBatchQueueScreenDeps(ProviderContainer& container);

class DesktopBatchQueueScreen : public QWidget {
  Q_OBJECT
 public:
  DesktopBatchQueueScreen(BatchQueueScreenDeps deps, BatchQueueNavigation navigation, QWidget* parent = nullptr);
  ~DesktopBatchQueueScreen() override;

  // What a drop on the screen's drop areas does; the areas call it with the dropped paths.
  void handleDroppedFiles(const QStringList& paths);
  const QSet<QString>& selectedIds() const { return selected_; }
  const std::optional<QString>& previewItemId() const { return previewId_; }
  bool isAnalyzing() const { return isAnalyzing_; }

 private:
  // Frame and list.
  void buildEmptyState(QWidget* area);
  void setDragging(bool dragging);
  void scheduleRebuild();
  void rebuild();
  void rebuildList(const std::vector<BatchImageItem>& items);
  void updateTabOrder();
  void queueChanged(const std::vector<BatchImageItem>& items);

  // Adding and analysing.
  QCoro::Task<> addFromFilePicker();
  void copyAndAddFiles(const QStringList& paths);
  void showLimitMessage();
  void scheduleAutoAnalysis();
  QCoro::Task<> startAutoAnalysis();
  void applyResult(const BatchAnalysisResult& result, const QSet<QString>& runIds);
  // Runs a queue change; a failed write is logged and told, the list keeps the change.
  void writeQueue(const std::function<void()>& change);

  // Item actions (desktop_batch_queue_actions.cpp).
  void previewItem(const QString& id);
  void toggleSelection(const QString& id);
  void selectAll();
  void deleteItem(const QString& id);
  QCoro::Task<> deleteSelected();
  void deleteImageFile(const BatchImageItem& item);
  QCoro::Task<> editItem(QString id);
  QCoro::Task<> showBulkSaveDialog();
  QCoro::Task<> executeBulkSave(std::vector<BatchImageItem> savable);

  BatchQueueScreenDeps deps_;
  BatchQueueNavigation navigation_;
  BatchQueueIntake intake_;
  int listenerId_ = 0;

  QSet<QString> selected_;
  QSet<QString> known_;
  bool isAnalyzing_ = false;
  bool analysisScheduled_ = false;
  std::shared_ptr<bool> cancelled_;
  std::size_t lastItemCount_ = 0;
  std::optional<QString> previewId_;
  bool isDragging_ = false;
  bool rebuildScheduled_ = false;

  AppBar* appBar_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* selectAllButton_ = nullptr;
  QPushButton* deleteSelectedButton_ = nullptr;
  QWidget* banner_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  BatchDropArea* emptyArea_ = nullptr;
  QLabel* emptyIcon_ = nullptr;
  QPushButton* emptyPickButton_ = nullptr;
  BatchDropArea* listArea_ = nullptr;
  QScrollArea* listScroll_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QWidget* previewSide_ = nullptr;
  BatchQueuePreview* preview_ = nullptr;
};

}  // namespace brumelo
