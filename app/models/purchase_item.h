#pragma once
// One line of a receipt, kept inside its expense as a JSON array in the column `items`.
#include <QJsonObject>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace brumelo {

struct PurchaseItem {
  QString name;
  int quantity = 1;
  double unitPrice = 0;
  double totalPrice = 0;

  // A line whose total, when not given, is unitPrice × quantity.
  static PurchaseItem make(QString name, double unitPrice, int quantity = 1,
                           std::optional<double> totalPrice = std::nullopt);

  // Reads one JSON object; throws AppException when "name" is not text or "unitPrice" not a number.
  static PurchaseItem fromMap(const QJsonObject& map);
  // {"name":…,"quantity":…,"unitPrice":…,"totalPrice":…}, reals always with a decimal point.
  QString toJson() const;
  QString toString() const;

  bool operator==(const PurchaseItem&) const = default;
};

namespace PurchaseItemList {
// "[]" for no items, else the JSON array of the items' row forms.
QString toJson(const std::optional<std::vector<PurchaseItem>>& items);
// An empty list for no text, "", "[]", text that is not a JSON array of readable items.
std::vector<PurchaseItem> fromJson(const std::optional<QString>& text);
// The same from the UTF-8 bytes of the text (bytes that are not UTF-8 read as they decode).
std::vector<PurchaseItem> fromJsonUtf8(QByteArrayView text);
}  // namespace PurchaseItemList

// A real number as JSON text that keeps ".0" on whole values (1500 → "1500.0").
QString jsonRealText(double value);

}  // namespace brumelo
