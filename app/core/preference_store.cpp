/*
 * Keeps typed preferences in a hash and mirrors them to a JSON file. The constructor loads the
 * file once, and the getters then answer from the hash through find(), which checks the stored
 * type. Changes go through commit(), which alters the hash, rewrites the whole file and restores
 * the hash if writing throws. A file that cannot be opened or parsed is renamed aside; if that
 * fails too, later saves are refused so that the old bytes stay where they are.
 */
#include "core/preference_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "core/app_support.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/private_files.h"

namespace brumelo {
namespace {
// Each value is kept as {"t": type, "v": value}; integers are written as text so that 64-bit
// values survive the JSON round trip exactly.
constexpr auto kType = "t";
// Both names are part of the file format: after a change to either, decode() would reject the
// values already stored.
constexpr auto kValue = "v";

// The tag comes from the type inside the QVariant, so the setters decide it. A type without its
// own case is stored as a string. A new case needs its counterpart in decode() and typeName().
QJsonObject encode(const QVariant& value) {
  QJsonObject o;
  switch (value.typeId()) {
    case QMetaType::Bool:
      o[kType] = "bool";
      o[kValue] = value.toBool();
      break;
    case QMetaType::LongLong:
      o[kType] = "int";
      // A reader that holds JSON numbers as doubles would turn 9007199254740993 into
      // 9007199254740992; as text it comes back unchanged.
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

// The tag and the JSON type must agree. {"t": "int", "v": "42"} gives 42, but the same entry with
// a bare 42 gives nothing, because integers are expected as text.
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
      // One item that is not text rejects the whole list, so a caller never gets a shortened one.
      if (!item.isString()) return std::nullopt;
      list << item.toString();
    }
    return QVariant(list);
  }
  return std::nullopt;
}

const char* typeName(int typeId) {
  switch (typeId) {
    case QMetaType::Bool:
      return "bool";
    case QMetaType::LongLong:
      return "int";
    case QMetaType::Double:
      return "double";
    case QMetaType::QStringList:
      return "list";
    default:
      return "string";
  }
}

// QJsonDocument takes only an object or an array at the top, so single values are turned into text
// through QVariant.
QString compactJson(const QJsonValue& value) {
  if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  return value.toVariant().toString();
}

// A free name beside `path` for the damaged file, dated to the second.
QString damagedCopyName(const QString& path) {
  const QString base =
      path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString candidate = base;
  // The first copy has no number; further ones within the same second end in -2, -3 and so on.
  for (int n = 2; QFileInfo::exists(candidate); ++n) candidate = base + QLatin1Char('-') + QString::number(n);
  return candidate;
}
}  // namespace

PreferenceStore::PreferenceStore(QString filePath) : filePath_(std::move(filePath)) { load(); }

std::shared_ptr<PreferenceStore> PreferenceStore::openDefault() {
  return std::make_shared<PreferenceStore>(applicationSupportPath(QString::fromLatin1(kFileName)));
}

void PreferenceStore::load() {
  values_.clear();
  QFile file(filePath_);
  // No file is the ordinary empty start: nothing is logged or moved, and the first successful save
  // creates it.
  if (!file.exists()) return;
  if (!makeFilePrivate(filePath_)) logLine(lcPrefs(), QStringLiteral("[Prefs] Cannot make %1 private").arg(filePath_));
  if (!file.open(QIODevice::ReadOnly)) {
    logLine(lcPrefs(), QStringLiteral("[Prefs] Cannot read %1, starting empty: %2").arg(filePath_, file.errorString()));
    // Renaming needs rights on the folder rather than on the file, so it can work even where
    // reading failed.
    keepDamagedFile();
    return;
  }
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
  file.close();
  // Valid JSON with another root, such as [], counts as damaged too, and so does an empty file,
  // which does not parse.
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    keepDamagedFile();
    return;
  }
  const QJsonObject root = doc.object();
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (auto value = decode(it.value())) {
      values_.insert(it.key(), *value);
    } else {
      // The entry stays out of values_, so the next save drops it from the file; the other entries
      // load normally.
      logLine(
          lcPrefs(),
          QStringLiteral("[Prefs] Unreadable value of %1 treated as unset: %2").arg(it.key(), compactJson(it.value())));
    }
  }
}

void PreferenceStore::keepDamagedFile() {
  // Moved aside rather than overwritten by the next save: the old bytes may still be recovered.
  const QString kept = damagedCopyName(filePath_);
  if (QFile::rename(filePath_, kept)) {
    logLine(lcPrefs(),
            QStringLiteral("[Prefs] Corrupt preference file %1 kept as %2, starting empty").arg(filePath_, kept));
    return;
  }
  // Nothing resets this, so each later save() of this object throws, while reads go on from the
  // empty hash.
  blockedByDamagedFile_ = true;
  logLine(lcPrefs(),
          QStringLiteral("[Prefs] Corrupt preference file %1 cannot be kept aside, starting empty and read-only")
              .arg(filePath_));
}

// Writes all of values_ each time. QSaveFile fills a temporary file and replaces the real one only
// in commit(), so a failure before that leaves the previous file whole.
void PreferenceStore::save() const {
  if (blockedByDamagedFile_) {
    throw AppException(QStringLiteral("Cannot write preferences: the damaged file %1 would be lost").arg(filePath_));
  }
  QJsonObject root;
  for (auto it = values_.begin(); it != values_.end(); ++it) root[it.key()] = encode(it.value());
  QSaveFile file(filePath_);
  // Owner-only before the first byte goes in; the rename on commit keeps the mode.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    throw AppException(QStringLiteral("Cannot write preferences: ") + file.errorString());
  }
  // The result needs no check here: QSaveFile remembers a write error and commit() then returns
  // false.
  file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
  if (!file.commit()) {
    throw AppException(QStringLiteral("Cannot write preferences: ") + file.errorString());
  }
}

// The pointer leads into values_ and holds only until the hash next changes, so the getters copy
// from it at once.
const QVariant* PreferenceStore::find(const QString& key, QMetaType::Type type) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  // Widening goes one way: a stored integer 3 is read by getDouble() as 3.0, but a stored 3.0 is
  // nothing to getInt().
  const bool matches = it->typeId() == type || (type == QMetaType::Double && it->typeId() == QMetaType::LongLong);
  if (matches) return &*it;
  // Once per key: the caller goes on as if it were unset and may well write over it.
  if (!reportedMismatches_.contains(key)) {
    reportedMismatches_.insert(key);
    logLine(lcPrefs(), QStringLiteral("[Prefs] %1 holds a %2 where a %3 belongs, treated as unset: %4")
                           .arg(key, QLatin1String(typeName(it->typeId())), QLatin1String(typeName(type)),
                                compactJson(encode(*it).value(QLatin1String(kValue)))));
  }
  return nullptr;
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const {
  const QVariant* value = find(key, QMetaType::Bool);
  return value ? std::optional<bool>(value->toBool()) : std::nullopt;
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const {
  const QVariant* value = find(key, QMetaType::LongLong);
  return value ? std::optional<qint64>(value->toLongLong()) : std::nullopt;
}

std::optional<double> PreferenceStore::getDouble(const QString& key) const {
  const QVariant* value = find(key, QMetaType::Double);
  return value ? std::optional<double>(value->toDouble()) : std::nullopt;
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
  const QVariant* value = find(key, QMetaType::QString);
  return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const {
  const QVariant* value = find(key, QMetaType::QStringList);
  return value ? std::optional<QStringList>(value->toStringList()) : std::nullopt;
}

void PreferenceStore::commit(const std::function<void(QHash<QString, QVariant>&)>& change) {
  // On a failed save the file keeps its previous contents, and so does memory.
  const QHash<QString, QVariant> previous = values_;
  change(values_);
  try {
    save();
  } catch (...) {
    values_ = previous;
    // Rethrown so that the caller learns the change was not kept.
    throw;
  }
}

// Replaces whatever the key held, even a value of another type.
void PreferenceStore::set(const QString& key, QVariant value) {
  commit([&](QHash<QString, QVariant>& values) { values.insert(key, std::move(value)); });
}

void PreferenceStore::setBool(const QString& key, bool value) { set(key, QVariant(value)); }
// qint64 makes the QVariant a LongLong, which encode() and getInt() expect. A plain int would be
// another type and be stored as a string.
void PreferenceStore::setInt(const QString& key, qint64 value) { set(key, QVariant(value)); }
void PreferenceStore::setDouble(const QString& key, double value) { set(key, QVariant(value)); }
void PreferenceStore::setString(const QString& key, const QString& value) { set(key, QVariant(value)); }
void PreferenceStore::setStringList(const QString& key, const QStringList& value) { set(key, QVariant(value)); }

void PreferenceStore::remove(const QString& key) {
  // An absent key writes no file, so this cannot throw even when saving is blocked.
  if (!values_.contains(key)) return;
  commit([&](QHash<QString, QVariant>& values) { values.remove(key); });
}

// Unlike remove(), this writes the file even when there is nothing to clear.
void PreferenceStore::clear() {
  commit([](QHash<QString, QVariant>& values) { values.clear(); });
}

// May be true where a typed getter answers nothing, since the stored type is not looked at.
bool PreferenceStore::containsKey(const QString& key) const { return values_.contains(key); }

// The order is that of the hash, so a caller that needs a stable one must sort.
QStringList PreferenceStore::keys() const { return values_.keys(); }

}  // namespace brumelo
