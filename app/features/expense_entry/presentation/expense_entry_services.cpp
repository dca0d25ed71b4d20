/*
 * Fills the table of callbacks the expense form uses to reach the rest of the program, and builds
 * the form's view model, both from one provider container. The formatter, the repository, the
 * duplicate check and the category correction are fixed when the table is made. The refresh, the
 * dashboard reset, text recognition and payment parsing go back to the container at each call, so
 * the container must outlive the table.
 */
#include "features/expense_entry/presentation/expense_entry_services.h"

#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/domain/installment_service.h"
#include "features/expense_entry/presentation/expense_entry_view_model.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "features/fixed_expense/domain/linked_expense_operations.h"
#include "features/receipt/domain/category_correction_service.h"
#include "features/receipt/domain/gemini_service_factory.h"
#include "data/data_providers.h"
#include "services/analytics_service.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"

namespace brumelo {

ExpenseEntryServices makeExpenseEntryServices(ProviderContainer& container) {
  ProviderContainer* root = &container;  // outlives every screen
  std::shared_ptr<ExpenseRepository> repository = container.read(expenseRepositoryProvider);
  // Shared because std::function copies its target: every copy of the callback then uses this one
  // service.
  auto correction = std::make_shared<CategoryCorrectionService>(container.read(expenseDatabaseProvider));
  return {
      .formatter = container.read(currencyFormatterProvider),
      .checkDuplicate = container.read(duplicateCheckProvider),
      .removeExpense = [repository](qint64 id) { return repository->remove(id); },
      .dataChanged = [root] { notifyExpenseDataChanged(*root); },
      .saved =
          [root] {
            // A dashboard not built yet starts on its first tab anyway.
            if (root->exists(dashboardViewModelProvider)) {
              root->read(dashboardViewModelProvider.notifier).onIntent(dashboard::ChangeTab{0});
            }
          },
      .recognizeText = [root](QString imagePath) -> QCoro::Task<Result<OcrResult>> {
        // The container must be used before the await. A coroutine lambda reaches its captures
        // through the lambda object, which may be gone when it resumes, while imagePath and ocr
        // live in the coroutine's frame.
        const std::shared_ptr<OcrService> ocr = root->read(ocrServiceProvider);  // kept through the await
        co_return co_await ocr->recognizeText(std::move(imagePath));
      },
      // A dropped receipt is read in Korean whatever the interface language or currency.
      .parsePaymentText = [root](QString text) -> QCoro::Task<std::vector<ParsedPaymentData>> {
        // Held in a local for the same reason as the recogniser above: the frame keeps the service
        // until the parse has ended.
        const std::shared_ptr<GeminiService> gemini = makeGeminiService(*root, QStringLiteral("ko"));
        co_return co_await gemini->parsePaymentText(std::move(text));
      },
      .correctCategory = [correction](const QString& categoryId,
                                      const QString& store) { return correction->correctCategory(categoryId, store); },
  };
}

std::shared_ptr<ExpenseEntryViewModel> makeExpenseEntryViewModel(ProviderContainer& container) {
  auto model = std::make_shared<ExpenseEntryViewModel>(
      container.read(expenseRepositoryProvider), container.read(fixedExpenseServiceProvider),
      container.read(installmentServiceProvider),
      ExpenseEntryViewModel::categoriesOf(container.read(categoryServiceProvider)), container.read(clockProvider),
      container.read(analyticsServiceProvider), container.read(linkedExpenseOperationsProvider));
  // Until this check is set, refuseGoneCategory lets a save through with any category.
  model->checkCategoriesWith(ExpenseEntryViewModel::storedCategoryOf(container.read(categoryServiceProvider)));
  return model;
}

}  // namespace brumelo
