// What the batch screen is built over in the running program: the queue, the image copies, the AI
// analysis through the backend, and the save into the ledger.
#include "core/currency/currency_providers.h"
#include "core/platform/platform_services.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "data/data_providers.h"
#include "features/expense/data/expense_data_source.h"
#include "features/receipt/domain/batch_queue_notifier.h"
#include "features/receipt/domain/batch_save.h"
#include "features/receipt/domain/category_correction_service.h"
#include "features/receipt/domain/gemini_service_factory.h"
#include "features/receipt/domain/image_storage_service.h"
#include "features/receipt/presentation/desktop_batch_queue_screen.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"

namespace brumelo {

// Connects the screen to the container's providers. The clock, queue, file dialogs and image
// storage are read once here; the currency, and what a save needs from the container, are read
// again on each call. Several callbacks keep a plain pointer to `container`, so it must outlive
// the returned deps.
BatchQueueScreenDeps makeBatchQueueScreenDeps(ProviderContainer& container) {
  ProviderContainer* root = &container;
  const Clock clock = container.read(clockProvider);
  BatchQueueScreenDeps deps;
  deps.queue = container.read(batchQueueProvider);
  deps.fileDialogs = container.read(fileDialogServiceProvider);
  const std::shared_ptr<ImageStorageService> storage = container.read(imageStorageServiceProvider);
  // Capturing the shared pointer keeps the storage service alive as long as the callback.
  deps.copyImage = [storage](const QString& path) { return storage->copyImage(path); };
  deps.deleteImage = deleteReceiptCopy;
  // The AI answers in the language of the currency shown now.
  deps.analyze = [root, clock](std::vector<BatchImageItem> items, BatchAnalysisService::ResultCallback onResult,
                               std::shared_ptr<const bool> cancelled) -> QCoro::Task<> {
    const QString locale = BatchAnalysisService::localeFor(root->read(currencyConfigProvider));
    // The service is held by this coroutine while it waits, so it lives until the analysis has
    // finished.
    const auto service = std::make_shared<BatchAnalysisService>(makeGeminiService(*root, locale), clock);
    QCoro::Task<> run = service->analyzeImages(std::move(items), std::move(onResult), {}, std::move(cancelled));
    co_await std::move(run);
  };
  // Each save assembles its own service, so it works with the database and categories the
  // container gives at that moment.
  deps.save = [root, clock](std::vector<BatchImageItem> items, const QString& noStoreName) {
    const auto expenses = std::make_shared<ExpenseDataSource>(*root->read(databaseHelperProvider), clock);
    const std::shared_ptr<CategoryService> categories = root->read(categoryServiceProvider);
    const auto correction = std::make_shared<CategoryCorrectionService>(root->read(expenseDatabaseProvider));
    BatchSaveService::Deps save;
    // The callbacks share ownership of the helpers they call, so those live as long as the save
    // service holds the callbacks.
    save.insertAll = [expenses](const std::vector<Expense>& list) { return expenses->insertAll(list); };
    save.categoryIdByName = [categories](const QString& name) { return categories->getIdByNameSync(name); };
    save.correctCategory = [correction](const QString& id, const QString& store) {
      return correction->correctCategory(id, store);
    };
    // The same function as deps.deleteImage, so a bulk save and a delete on the screen remove
    // image copies in one way.
    save.removeFile = deleteReceiptCopy;
    save.queue = root->read(batchQueueProvider);
    save.dataChanged = [root] { notifyExpenseDataChanged(*root); };
    save.clock = clock;
    // Passed in as finished text because the wording depends on the screen's language and no
    // widget is at hand here.
    save.noStoreName = noStoreName;
    return BatchSaveService(std::move(save)).save(std::move(items));
  };
  // Read on every call, so a changed currency is picked up the next time the screen asks.
  deps.currencySymbol = [root] { return root->read(currencyConfigProvider).symbol(); };
  deps.clock = clock;
  return deps;
}

}  // namespace brumelo
