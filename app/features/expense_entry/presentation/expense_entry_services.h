#pragma once
// What the entry screen is given besides its arguments: its view model and the few things it asks
// of the rest of the program. The routes build both from the container; a test builds them over
// its own ledger and records the calls.
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/currency/currency_formatter.h"
#include "core/result.h"
#include "features/receipt/domain/ai_analysis_records.h"
#include "features/receipt/domain/duplicate_detection_service.h"
#include "features/receipt/domain/ocr_service.h"

namespace brumelo {

class ExpenseEntryViewModel;
class ProviderContainer;

struct ExpenseEntryServices {
  CurrencyFormatter formatter{KrwConfig()};  // the selected currency
  DuplicateCheck checkDuplicate;             // before a new expense is saved
  std::function<Result<Unit>(qint64 id)> removeExpense;
  std::function<void()> dataChanged;  // after a write: the ledger's readers reload
  std::function<void()> saved;        // after a save: the dashboard is back on its first tab
  // A receipt dropped on the form: its text recognised on the device, then read by the AI service
  // (which throws its typed errors), and the suggested category checked against the store's history.
  std::function<QCoro::Task<Result<OcrResult>>(QString imagePath)> recognizeText;
  std::function<QCoro::Task<std::vector<ParsedPaymentData>>(QString text)> parsePaymentText;
  std::function<QString(const QString& categoryId, const QString& store)> correctCategory;
};

ExpenseEntryServices makeExpenseEntryServices(ProviderContainer& container);

// A fresh form over the ledger of `container`, owned by the screen that shows it.
std::shared_ptr<ExpenseEntryViewModel> makeExpenseEntryViewModel(ProviderContainer& container);

}  // namespace brumelo
