#pragma once
// Usage events. Each operation builds its parameters and passes the event on only when a
// reporting backend is attached; none is on this platform, so nothing is sent. Never fails.
#include <QString>
#include <memory>
#include <QVariantMap>
#include <functional>

#include "core/providers/provider.h"

namespace brumelo {

class AnalyticsService {
 public:
  using Reporter = std::function<void(const QString& event, const QVariantMap& parameters)>;

  // The reporting backend; none by default.
  void setReporter(Reporter reporter) { reporter_ = std::move(reporter); }

  void logExpenseSaved(qint64 amount, const QString& categoryId, bool hasInstallment, bool hasItems, bool hasMemo,
                       const QString& inputSource, bool isFixed, bool isUpdate);
  void logBudgetSet(qint64 monthlyBudget, qint64 income);
  void logAiApiCall(bool isBatch, const QString& requestType, int itemCount = 1);
  void logAiParseResult(int failures, int processed, int rateLimited, const QString& requestType, int successes);
  void logAiRateLimitHit(int dailyCount, int dailyLimit, const QString& limitType, int monthlyCount, int monthlyLimit);
  void logEdgeFunction503Retry(int attempt, bool succeeded);
  void logExportData();
  void logImportData(int errorCount, bool success);
  void logScreenView(const QString& screenName);
  void logUiClick(const QString& feature, const QString& screen);

  // "0", "0-1k", "1k-5k", … "500k+" (bounds inclusive above).
  static QString amountBucket(qint64 amount);

 private:
  void send(const QString& event, const QVariantMap& parameters);
  Reporter reporter_;
};

extern const Provider<std::shared_ptr<AnalyticsService>> analyticsServiceProvider;

}  // namespace brumelo
