/*
 * Gives the queue's value types their text, JSON and comparison forms. The enum names built here
 * are the base for the longer printed forms and for the source type written to JSON, so renaming
 * one changes all of these outputs. Linked sources serialise themselves one by one, and the list
 * form wraps them in an array. Equality and the printed form both treat shared objects by pointer,
 * not by content.
 */
#include "features/receipt/domain/batch_image_item.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/record_value.h"

namespace brumelo {

// The last enumerator breaks to the return after the switch, so the function gives a name on every
// path, and a value outside the enum reads as "failed".
QString statusName(BatchImageStatus status) {
  switch (status) {
    case BatchImageStatus::pending:
      return QStringLiteral("pending");
    case BatchImageStatus::analyzing:
      return QStringLiteral("analyzing");
    case BatchImageStatus::completed:
      return QStringLiteral("completed");
    case BatchImageStatus::failed:
      break;
  }
  return QStringLiteral("failed");
}

// Built like statusName; here the fallback is "autoNotification".
QString sourceTypeName(PaymentSourceType source) {
  switch (source) {
    case PaymentSourceType::camera:
      return QStringLiteral("camera");
    case PaymentSourceType::gallery:
      return QStringLiteral("gallery");
    case PaymentSourceType::autoNotification:
      break;
  }
  return QStringLiteral("autoNotification");
}

QString statusText(BatchImageStatus status) { return QStringLiteral("BatchImageStatus.") + statusName(status); }

QString sourceTypeText(PaymentSourceType source) {
  return QStringLiteral("PaymentSourceType.") + sourceTypeName(source);
}

namespace {

// An absent text becomes JSON null, while an empty text stays "", so a reader can tell the two
// apart. The key is written in both cases.
QJsonValue optionalJsonText(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

}  // namespace

// The time is written as milliseconds since the epoch in UTC, so the time zone of `addedAt` is not
// kept: one second after the epoch is written as 1000.
QJsonObject LinkedSource::toJson() const {
  return QJsonObject{{"sourceType", sourceTypeName(sourceType)},
                     {"imagePath", optionalJsonText(imagePath)},
                     {"ocrText", optionalJsonText(ocrText)},
                     {"appName", optionalJsonText(appName)},
                     {"addedAt", addedAt.toMSecsSinceEpoch()}};
}

QString LinkedSource::listToJson(const std::vector<std::shared_ptr<const LinkedSource>>& sources) {
  QJsonArray list;
  // Each pointer is dereferenced without a test, so the list must not hold a null source.
  for (const auto& source : sources) list.append(source->toJson());
  return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Two items whose expenses have equal fields but live in separate objects are unequal, and the
// linked sources must be the same objects in the same order. A field added to the item has to be
// added here too, or a change to it alone goes unnoticed.
bool BatchImageItem::operator==(const BatchImageItem& other) const {
  return id == other.id && imagePath == other.imagePath && record::sameTime(capturedAt, other.capturedAt) &&
         status == other.status && parsedData == other.parsedData && ocrText == other.ocrText &&
         sourceType == other.sourceType && notificationAppName == other.notificationAppName &&
         linkedSources == other.linkedSources && errorMessage == other.errorMessage &&
         isRateLimited == other.isRateLimited && isServerBusy == other.isServerBusy &&
         isUserEdited == other.isUserEdited;
}

QString BatchImageItem::toString() const {
  // Prints the address in hexadecimal, so 255 reads "0xff". This matches the comparison by
  // identity: equal items show the same addresses.
  const auto pointer = [](const void* p) {
    return p ? QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(p), 16) : QStringLiteral("null");
  };
  return QStringLiteral("BatchImageItem(id: ") + id + QStringLiteral(", imagePath: ") + record::text(imagePath) +
         QStringLiteral(", capturedAt: ") + record::text(capturedAt) + QStringLiteral(", status: ") +
         statusText(status) + QStringLiteral(", parsedData: ") + pointer(parsedData.get()) +
         QStringLiteral(", ocrText: ") + record::text(ocrText) + QStringLiteral(", sourceType: ") +
         sourceTypeText(sourceType) + QStringLiteral(", notificationAppName: ") + record::text(notificationAppName) +
         QStringLiteral(", linkedSources: ") +
         record::listText(linkedSources, [&](const auto& s) { return pointer(s.get()); }) +
         QStringLiteral(", errorMessage: ") + record::text(errorMessage) + QStringLiteral(", isRateLimited: ") +
         record::text(isRateLimited) + QStringLiteral(", isServerBusy: ") + record::text(isServerBusy) +
         QStringLiteral(", isUserEdited: ") + record::text(isUserEdited) + u')';
}

}  // namespace brumelo
