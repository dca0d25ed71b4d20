#pragma once
// One entry of the batch receipt queue: an image (or a payment text) being analysed, its analysed
// expense once read, and the sources that later merges folded into it. An item is a value: a change
// is a new item (copy, then set the fields). The parsed expense and each linked source compare by
// identity, as the queue hands the same objects along.
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "features/receipt/domain/ai_analysis_records.h"

namespace brumelo {

enum class BatchImageStatus { pending, analyzing, completed, failed };
enum class PaymentSourceType { camera, gallery, autoNotification };

QString statusName(BatchImageStatus status);       // "pending"
QString sourceTypeName(PaymentSourceType source);  // "gallery"
QString statusText(BatchImageStatus status);       // "BatchImageStatus.pending"
QString sourceTypeText(PaymentSourceType source);  // "PaymentSourceType.gallery"

// A source that a merge folded into an item.
struct LinkedSource {
  PaymentSourceType sourceType = PaymentSourceType::camera;
  std::optional<QString> imagePath;
  std::optional<QString> ocrText;
  std::optional<QString> appName;
  QDateTime addedAt;

  QJsonObject toJson() const;
  // The JSON text of an array of the sources in order; "[]" for none.
  static QString listToJson(const std::vector<std::shared_ptr<const LinkedSource>>& sources);
};

struct BatchImageItem {
  QString id;
  std::optional<QString> imagePath;
  QDateTime capturedAt;
  BatchImageStatus status = BatchImageStatus::pending;
  std::shared_ptr<const ParsedExpenseData> parsedData;
  std::optional<QString> ocrText;
  PaymentSourceType sourceType = PaymentSourceType::camera;
  std::optional<QString> notificationAppName;
  std::vector<std::shared_ptr<const LinkedSource>> linkedSources;
  std::optional<QString> errorMessage;
  bool isRateLimited = false;
  bool isServerBusy = false;
  bool isUserEdited = false;

  bool operator==(const BatchImageItem& other) const;
  QString toString() const;
};

}  // namespace brumelo
