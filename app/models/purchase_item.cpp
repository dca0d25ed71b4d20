#include "models/purchase_item.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>

#include "core/error.h"

namespace brumelo {
namespace {

QString jsonStringText(const QString& text) {
  // Let Qt escape the string: a one-element array, brackets cut off.
  const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(json.mid(1, json.size() - 2));
}

}  // namespace

QString jsonRealText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0.0");
  // Plain digits from 1e-6 up to 1e21 (100000 is "100000.0", never "1e+05"), the exponent form
  // only outside that range, as the mobile app writes its numbers.
  const double magnitude = std::abs(value);
  if (magnitude >= 1e21 || (magnitude != 0 && magnitude < 1e-6)) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
  }
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

PurchaseItem PurchaseItem::make(QString name, double unitPrice, int quantity, std::optional<double> totalPrice) {
  return PurchaseItem{std::move(name), quantity, unitPrice, totalPrice.value_or(unitPrice * quantity)};
}

PurchaseItem PurchaseItem::fromMap(const QJsonObject& map) {
  const QJsonValue name = map.value(QStringLiteral("name"));
  if (!name.isString()) throw AppException(QStringLiteral("PurchaseItem: name must be text"));
  const QJsonValue unitPrice = map.value(QStringLiteral("unitPrice"));
  if (!unitPrice.isDouble()) throw AppException(QStringLiteral("PurchaseItem: unitPrice must be a number"));
  const QJsonValue quantity = map.value(QStringLiteral("quantity"));
  int count = 1;
  if (quantity.isDouble()) {
    count = static_cast<int>(std::trunc(quantity.toDouble()));
  } else if (!quantity.isUndefined() && !quantity.isNull()) {
    throw AppException(QStringLiteral("PurchaseItem: quantity must be a number"));
  }
  const QJsonValue total = map.value(QStringLiteral("totalPrice"));
  std::optional<double> totalPrice;
  if (total.isDouble()) {
    totalPrice = total.toDouble();
  } else if (!total.isUndefined() && !total.isNull()) {
    throw AppException(QStringLiteral("PurchaseItem: totalPrice must be a number"));
  }
  return make(name.toString(), unitPrice.toDouble(), count, totalPrice);
}

QString PurchaseItem::toJson() const {
  return QStringLiteral("{\"name\":") + jsonStringText(name) + QStringLiteral(",\"quantity\":") +
         QString::number(quantity) + QStringLiteral(",\"unitPrice\":") + jsonRealText(unitPrice) +
         QStringLiteral(",\"totalPrice\":") + jsonRealText(totalPrice) + QStringLiteral("}");
}

QString PurchaseItem::toString() const {
  return QStringLiteral("PurchaseItem(name: ") + name + QStringLiteral(", quantity: ") + QString::number(quantity) +
         QStringLiteral(", unitPrice: ") + jsonRealText(unitPrice) + QStringLiteral(", totalPrice: ") +
         jsonRealText(totalPrice) + QStringLiteral(")");
}

namespace PurchaseItemList {

QString toJson(const std::optional<std::vector<PurchaseItem>>& items) {
  if (!items || items->empty()) return QStringLiteral("[]");
  QString text = QStringLiteral("[");
  for (size_t i = 0; i < items->size(); ++i) {
    if (i > 0) text += QLatin1Char(',');
    text += (*items)[i].toJson();
  }
  return text + QStringLiteral("]");
}

std::vector<PurchaseItem> fromJson(const std::optional<QString>& text) {
  if (!text || text->isEmpty() || *text == QLatin1String("[]")) return {};
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return {};
  std::vector<PurchaseItem> items;
  try {
    for (const QJsonValue& element : document.array()) {
      if (!element.isObject()) return {};
      items.push_back(PurchaseItem::fromMap(element.toObject()));
    }
  } catch (const AppException&) {
    return {};
  }
  return items;
}

}  // namespace PurchaseItemList
}  // namespace brumelo
