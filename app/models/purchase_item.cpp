/*
 * Writes receipt lines as JSON text and reads them back. Reading first tries readWrittenForm, a
 * strict scanner for exactly the layout toJson produces, and hands everything else to Qt's JSON
 * parser and PurchaseItem::fromMap. A list is read whole or not at all: one unreadable element
 * gives an empty list. Key order, spacing and number format in toJson are thus tied to the
 * scanner, and changing one side alone sends the texts down the slower path.
 */
#include "models/purchase_item.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/error.h"

namespace brumelo {
namespace {

// For the name a"b the array is ["a\"b"], and dropping its first and last byte leaves "a\"b" with
// the quotes in place.
QString jsonStringText(const QString& text) {
  // Let Qt escape the string: a one-element array, brackets cut off.
  const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Reads the literal `token` at `at` and moves past it.
bool skipToken(QByteArrayView text, qsizetype& at, std::string_view token) {
  // Comparing with the bytes left keeps the view below inside the text. On a mismatch the position
  // stays put, so a caller may try another token at the same place.
  if (text.size() - at < static_cast<qsizetype>(token.size())) return false;
  if (std::string_view(text.data() + at, token.size()) != token) return false;
  at += static_cast<qsizetype>(token.size());
  return true;
}

// Returns the position unchanged when no digit stands there, which is how readNumber notices a
// missing number.
qsizetype skipDigits(QByteArrayView text, qsizetype at) {
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  return at;
}

// A JSON number -?(0|[1-9][0-9]*) followed, when `real`, by a fraction (the written form always
// has one, so a real without it is left to the full parser, which reads it as an integer).
std::optional<double> readNumber(QByteArrayView text, qsizetype& at, bool real) {
  const qsizetype start = at;
  qsizetype end = at;
  if (end < text.size() && text[end] == '-') ++end;
  const qsizetype digits = end;
  end = skipDigits(text, end);
  // Refuses a missing digit and a leading zero: "07" has two digits starting with 0, while "0"
  // alone passes.
  if (end == digits || (text[digits] == '0' && end - digits > 1)) return std::nullopt;
  if (real) {
    if (end >= text.size() || text[end] != '.') return std::nullopt;
    const qsizetype fraction = end + 1;
    end = skipDigits(text, fraction);
    if (end == fraction) return std::nullopt;
  } else if (end - digits > 9) {
    // Nine digits at most, so the largest value, 999999999, fits an int and the caller's cast
    // cannot overflow.
    return std::nullopt;
  }
  double value = 0;
  // from_chars ignores the locale, so the decimal point is read the same everywhere. The whole
  // span must be consumed, and the position moves only after success.
  const auto [stop, failure] = std::from_chars(text.data() + start, text.data() + end, value);
  if (failure != std::errc() || stop != text.data() + end || !std::isfinite(value)) return std::nullopt;
  at = end;
  return value;
}

// The compact form that `toJson` writes —
// [{"name":"…","quantity":N,"unitPrice":R,"totalPrice":R},…] with names free of escapes — read
// without building a JSON document. Anything else answers nothing and goes to the full parser.
std::optional<std::vector<PurchaseItem>> readWrittenForm(QByteArrayView text) {
  // Checked once up front, so that decoding a name later cannot put replacement characters into
  // it.
  if (!text.isValidUtf8()) return std::nullopt;
  std::vector<PurchaseItem> items;
  qsizetype at = 0;
  if (!skipToken(text, at, "[")) return std::nullopt;
  while (true) {
    if (!skipToken(text, at, "{\"name\":\"")) return std::nullopt;
    const qsizetype nameStart = at;
    while (at < text.size() && text[at] != '"') {
      // A backslash starts an escape, which this scanner does not decode, and raw control
      // characters are not valid in a JSON string. The cast matters where char is signed: the
      // bytes of a Korean name would otherwise be negative and count as below 0x20.
      if (text[at] == '\\' || static_cast<unsigned char>(text[at]) < 0x20) return std::nullopt;
      ++at;
    }
    const QByteArrayView name = text.sliced(nameStart, at - nameStart);
    // Also catches a name without a closing quote: the loop above then stops at the end of the
    // text and this token cannot match.
    if (!skipToken(text, at, "\",\"quantity\":")) return std::nullopt;
    const std::optional<double> quantity = readNumber(text, at, false);
    if (!quantity || !skipToken(text, at, ",\"unitPrice\":")) return std::nullopt;
    const std::optional<double> unitPrice = readNumber(text, at, true);
    if (!unitPrice || !skipToken(text, at, ",\"totalPrice\":")) return std::nullopt;
    const std::optional<double> totalPrice = readNumber(text, at, true);
    if (!totalPrice || !skipToken(text, at, "}")) return std::nullopt;
    items.push_back(PurchaseItem::make(QString::fromUtf8(name), *unitPrice, static_cast<int>(*quantity), totalPrice));
    // The closing bracket must be the last byte; trailing text, even a space, leaves the decision
    // to the full parser.
    if (skipToken(text, at, "]")) return at == text.size() ? std::optional(std::move(items)) : std::nullopt;
    if (!skipToken(text, at, ",")) return std::nullopt;
  }
}

}  // namespace

QString jsonRealText(double value) {
  // JSON has no notation for NaN or infinity, so they are written as zero to keep the text
  // parseable.
  if (!std::isfinite(value)) return QStringLiteral("0.0");
  // Plain digits from 1e-6 up to 1e21 (100000 is "100000.0", never "1e+05"), the exponent form
  // only outside that range, as the mobile app writes its numbers.
  const double magnitude = std::abs(value);
  // Zero is below 1e-6 as well and is excluded by name, so that it comes out as "0.0".
  if (magnitude >= 1e21 || (magnitude != 0 && magnitude < 1e-6)) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
  }
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  // Shortest form gives "1500" for 1500, which becomes "1500.0", while 2.5 already has its point.
  // readNumber relies on that point for prices.
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

PurchaseItem PurchaseItem::make(QString name, double unitPrice, int quantity, std::optional<double> totalPrice) {
  // With a price of 1200 and a quantity of 3 an absent total becomes 3600. A given total is kept
  // even when it differs from the product.
  return PurchaseItem{std::move(name), quantity, unitPrice, totalPrice.value_or(unitPrice * quantity)};
}

PurchaseItem PurchaseItem::fromMap(const QJsonObject& map) {
  const QJsonValue name = map.value(QStringLiteral("name"));
  if (!name.isString()) throw AppException(QStringLiteral("PurchaseItem: name must be text"));
  const QJsonValue unitPrice = map.value(QStringLiteral("unitPrice"));
  if (!unitPrice.isDouble()) throw AppException(QStringLiteral("PurchaseItem: unitPrice must be a number"));
  const QJsonValue quantity = map.value(QStringLiteral("quantity"));
  // A missing or null quantity counts as 1. A fractional one is cut towards zero, so 2.9 gives 2;
  // text or another type throws.
  int count = 1;
  if (quantity.isDouble()) {
    count = static_cast<int>(std::trunc(quantity.toDouble()));
  } else if (!quantity.isUndefined() && !quantity.isNull()) {
    throw AppException(QStringLiteral("PurchaseItem: quantity must be a number"));
  }
  const QJsonValue total = map.value(QStringLiteral("totalPrice"));
  // Left empty for a missing or null total, so that make computes it.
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
  // No list and an empty list are written alike, so the difference between them is lost on
  // reading.
  if (!items || items->empty()) return QStringLiteral("[]");
  QString text = QStringLiteral("[");
  for (size_t i = 0; i < items->size(); ++i) {
    if (i > 0) text += QLatin1Char(',');
    text += (*items)[i].toJson();
  }
  return text + QStringLiteral("]");
}

std::vector<PurchaseItem> fromJson(const std::optional<QString>& text) {
  if (!text) return {};
  return fromJsonUtf8(text->toUtf8());
}

std::vector<PurchaseItem> fromJsonUtf8(QByteArrayView text) {
  // Answered early because the scanner expects at least one item after the bracket.
  if (text.isEmpty() || text == QByteArrayView("[]")) return {};
  if (std::optional<std::vector<PurchaseItem>> written = readWrittenForm(text)) return *std::move(written);
  // Bytes that are not UTF-8 are read as the text they decode to, replacement characters and all.
  const QByteArray utf8 = text.isValidUtf8() ? text.toByteArray() : QString::fromUtf8(text).toUtf8();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return {};
  std::vector<PurchaseItem> items;
  try {
    for (const QJsonValue& element : document.array()) {
      // Returns an empty list rather than the items read so far, so a caller does not see a
      // partial receipt.
      if (!element.isObject()) return {};
      items.push_back(PurchaseItem::fromMap(element.toObject()));
    }
  } catch (const AppException&) {
    // A refusal from fromMap is handled like malformed JSON, so these refusals do not reach the
    // caller.
    return {};
  }
  return items;
}

}  // namespace PurchaseItemList
}  // namespace brumelo
