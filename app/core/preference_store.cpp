#include "core/preference_store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "core/app_support.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {
namespace {
// Each value is kept as {"t": type, "v": value}; integers are written as text so that 64-bit
// values survive the JSON round trip exactly.
constexpr auto kType = "t";
constexpr auto kValue = "v";

QJsonObject encode(const QVariant& value) {
  QJsonObject o;
  switch (value.typeId()) {
    case QMetaType::Bool:
      o[kType] = "bool";
      o[kValue] = value.toBool();
      break;
    case QMetaType::LongLong:
      o[kType] = "int";
      o[kValue] = QString::number(value.toLongLong());
      break;
    case QMetaType::Double:
      o[kType] = "double";
      o[kValue] = value.toDouble();
      break;
    case QMetaType::QStringList:
      o[kType] = "list";
      o[kValue] = QJsonArray::fromStringList(value.toStringList());
      break;
    default:
      o[kType] = "string";
      o[kValue] = value.toString();
      break;
  }
  return o;
}

std::optional<QVariant> decode(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  const QJsonObject o = json.toObject();
  const QString type = o.value(kType).toString();
  const QJsonValue v = o.value(kValue);
  if (type == "bool" && v.isBool()) return QVariant(v.toBool());
  if (type == "int" && v.isString()) {
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    if (ok) return QVariant(n);
    return std::nullopt;
  }
  if (type == "double" && v.isDouble()) return QVariant(v.toDouble());
  if (type == "string" && v.isString()) return QVariant(v.toString());
  if (type == "list" && v.isArray()) {
    QStringList list;
    for (const QJsonValue& item : v.toArray()) {
      if (!item.isString()) return std::nullopt;
      list << item.toString();
    }
    return QVariant(list);
  }
  return std::nullopt;
}
}  // namespace

PreferenceStore::PreferenceStore(QString filePath) : filePath_(std::move(filePath)) { load(); }

std::shared_ptr<PreferenceStore> PreferenceStore::openDefault() {
  return std::make_shared<PreferenceStore>(applicationSupportPath(QString::fromLatin1(kFileName)));
}

void PreferenceStore::load() {
  values_.clear();
  QFile file(filePath_);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    logLine(lcPrefs(), QStringLiteral("[Prefs] Cannot read %1, starting empty: %2").arg(filePath_, file.errorString()));
    return;
  }
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    logLine(lcPrefs(), QStringLiteral("[Prefs] Corrupt preference file %1, starting empty").arg(filePath_));
    return;
  }
  const QJsonObject root = doc.object();
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (auto value = decode(it.value())) values_.insert(it.key(), *value);
  }
}

void PreferenceStore::save() const {
  QJsonObject root;
  for (auto it = values_.begin(); it != values_.end(); ++it) root[it.key()] = encode(it.value());
  QSaveFile file(filePath_);
  if (!file.open(QIODevice::WriteOnly)) {
    throw AppException(QStringLiteral("Cannot write preferences: ") + file.errorString());
  }
  file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
  if (!file.commit()) {
    throw AppException(QStringLiteral("Cannot write preferences: ") + file.errorString());
  }
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->typeId() != QMetaType::Bool) return std::nullopt;
  return it->toBool();
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->typeId() != QMetaType::LongLong) return std::nullopt;
  return it->toLongLong();
}

std::optional<double> PreferenceStore::getDouble(const QString& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (it->typeId() != QMetaType::Double && it->typeId() != QMetaType::LongLong) return std::nullopt;
  return it->toDouble();
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->typeId() != QMetaType::QString) return std::nullopt;
  return it->toString();
}

std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->typeId() != QMetaType::QStringList) return std::nullopt;
  return it->toStringList();
}

void PreferenceStore::set(const QString& key, QVariant value) {
  const auto previous = values_.value(key);
  const bool had = values_.contains(key);
  values_.insert(key, std::move(value));
  try {
    save();
  } catch (...) {
    if (had) values_.insert(key, previous); else values_.remove(key);
    throw;
  }
}

void PreferenceStore::setBool(const QString& key, bool value) { set(key, QVariant(value)); }
void PreferenceStore::setInt(const QString& key, qint64 value) { set(key, QVariant(value)); }
void PreferenceStore::setDouble(const QString& key, double value) { set(key, QVariant(value)); }
void PreferenceStore::setString(const QString& key, const QString& value) { set(key, QVariant(value)); }
void PreferenceStore::setStringList(const QString& key, const QStringList& value) {
  set(key, QVariant(value));
}

void PreferenceStore::remove(const QString& key) {
  if (values_.remove(key) > 0) save();
}

void PreferenceStore::clear() {
  values_.clear();
  save();
}

bool PreferenceStore::containsKey(const QString& key) const { return values_.contains(key); }

QStringList PreferenceStore::keys() const { return values_.keys(); }

}  // namespace brumelo
