/*
 * Turns app actions into named events with flat parameter maps and passes them to send, the one
 * place that reaches the reporter. The map is built before send checks for a reporter, so that
 * work is done even when the event goes nowhere. Sums of money leave here only as a range label
 * from amountBucket, never as the exact figure.
 */
#include "services/analytics_service.h"

namespace brumelo {

const Provider<std::shared_ptr<AnalyticsService>> analyticsServiceProvider{
    "analyticsServiceProvider", [](Ref&) { return std::make_shared<AnalyticsService>(); }};

// Tests the upper bounds in ascending order and returns at the first match, so the checks must
// stay sorted. 1000 gives "0-1k" while 1001 falls through to "1k-5k"; zero and negative amounts
// share "0".
QString AnalyticsService::amountBucket(qint64 a) {
  if (a <= 0) return QStringLiteral("0");
  if (a <= 1000) return QStringLiteral("0-1k");
  if (a <= 5000) return QStringLiteral("1k-5k");
  if (a <= 10000) return QStringLiteral("5k-10k");
  if (a <= 30000) return QStringLiteral("10k-30k");
  if (a <= 50000) return QStringLiteral("30k-50k");
  if (a <= 100000) return QStringLiteral("50k-100k");
  if (a <= 300000) return QStringLiteral("100k-300k");
  if (a <= 500000) return QStringLiteral("300k-500k");
  return QStringLiteral("500k+");
}

void AnalyticsService::send(const QString& event, const QVariantMap& parameters) {
  // Calling an empty std::function throws std::bad_function_call, so this check keeps the usual
  // case without a reporter from going through an exception.
  if (!reporter_) return;
  try {
    reporter_(event, parameters);
  } catch (...) {
    // Analytics never fail their caller.
  }
}

// An amount of 12000 is reported as "10k-30k". The flags are neighbouring bools that the compiler
// can't tell apart, so callers must keep the declared order, which differs from the order of the
// keys below.
void AnalyticsService::logExpenseSaved(qint64 amount, const QString& categoryId, bool hasInstallment, bool hasItems,
                                       bool hasMemo, const QString& inputSource, bool isFixed, bool isUpdate) {
  Q_UNUSED(isUpdate);
  send(QStringLiteral("expense_saved"), {{QStringLiteral("amount_bucket"), amountBucket(amount)},
                                         {QStringLiteral("category_id"), categoryId},
                                         {QStringLiteral("input_source"), inputSource},
                                         {QStringLiteral("has_items"), hasItems},
                                         {QStringLiteral("has_memo"), hasMemo},
                                         {QStringLiteral("is_fixed"), isFixed},
                                         {QStringLiteral("has_installment"), hasInstallment}});
}

// Both sums use the same ranges: a budget of 300000 becomes "100k-300k", an income of 300001
// "300k-500k".
void AnalyticsService::logBudgetSet(qint64 monthlyBudget, qint64 income) {
  send(QStringLiteral("budget_set"), {{QStringLiteral("budget_bucket"), amountBucket(monthlyBudget)},
                                      {QStringLiteral("income_bucket"), amountBucket(income)}});
}

void AnalyticsService::logAiApiCall(bool isBatch, const QString& requestType, int itemCount) {
  send(QStringLiteral("ai_api_call"), {{QStringLiteral("request_type"), requestType},
                                       {QStringLiteral("is_batch"), isBatch},
                                       {QStringLiteral("item_count"), itemCount}});
}

// The counts come as failures, processed, rateLimited and, after the text, successes; a swap
// compiles and shows up only as wrong figures. They are passed on as given, with no check that
// they add up.
void AnalyticsService::logAiParseResult(int failures, int processed, int rateLimited, const QString& requestType,
                                        int successes) {
  send(QStringLiteral("ai_parse_result"), {{QStringLiteral("request_type"), requestType},
                                           {QStringLiteral("processed"), processed},
                                           {QStringLiteral("rate_limited"), rateLimited},
                                           {QStringLiteral("success_count"), successes},
                                           {QStringLiteral("fail_count"), failures}});
}

// Each count is followed by its own limit, with limitType between the daily and the monthly pair.
void AnalyticsService::logAiRateLimitHit(int dailyCount, int dailyLimit, const QString& limitType, int monthlyCount,
                                         int monthlyLimit) {
  send(QStringLiteral("ai_rate_limit_hit"), {{QStringLiteral("limit_type"), limitType},
                                             {QStringLiteral("daily_count"), dailyCount},
                                             {QStringLiteral("daily_limit"), dailyLimit},
                                             {QStringLiteral("monthly_count"), monthlyCount},
                                             {QStringLiteral("monthly_limit"), monthlyLimit}});
}

void AnalyticsService::logEdgeFunction503Retry(int attempt, bool succeeded) {
  send(QStringLiteral("edge_function_503_retry"),
       {{QStringLiteral("attempt"), attempt}, {QStringLiteral("succeeded"), succeeded}});
}

void AnalyticsService::logExportData() {
  send(QStringLiteral("export_data"), {{QStringLiteral("format"), QStringLiteral("xls")}});
}

void AnalyticsService::logImportData(int errorCount, bool success) {
  send(QStringLiteral("import_data"), {{QStringLiteral("format"), QStringLiteral("xls")},
                                       {QStringLiteral("success"), success},
                                       {QStringLiteral("error_count"), errorCount}});
}

void AnalyticsService::logScreenView(const QString& screenName) {
  send(QStringLiteral("screen_view"), {{QStringLiteral("screen_name"), screenName}});
}

// The element and action are fixed, so a click logged here is reported as a selection in the
// sidebar; only screen and feature vary.
void AnalyticsService::logUiClick(const QString& feature, const QString& screen) {
  send(QStringLiteral("ui_click"), {{QStringLiteral("element"), QStringLiteral("sidebar_nav")},
                                    {QStringLiteral("action"), QStringLiteral("select")},
                                    {QStringLiteral("screen"), screen},
                                    {QStringLiteral("feature"), feature}});
}

}  // namespace brumelo
