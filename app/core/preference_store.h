#pragma once
// The key-value preference store: typed values (booleans, integers, reals, texts, text lists)
// kept in a JSON file in the application-support folder, written atomically on every change.
// A missing or unreadable file starts empty (one log line), never a crash; a damaged one is first
// moved aside under a dated name so that nothing overwrites it.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace brumelo {

class PreferenceStore {
 public:
  // Opens the store kept in `filePath`.
  explicit PreferenceStore(QString filePath);

  // The store of the application-support folder.
  static std::shared_ptr<PreferenceStore> openDefault();
  static constexpr const char* kFileName = "shared_preferences.json";

  // A getter answers nothing when the key is absent or holds a value of another type; the
  // value of another type is logged, once per key.
  std::optional<bool> getBool(const QString& key) const;
  std::optional<qint64> getInt(const QString& key) const;
  std::optional<double> getDouble(const QString& key) const;  // integers read as reals too
  std::optional<QString> getString(const QString& key) const;
  std::optional<QStringList> getStringList(const QString& key) const;

  // Setters, remove and clear write the file before returning; they throw AppException when it
  // cannot be written, and then memory keeps what the file still holds.
  void setBool(const QString& key, bool value);
  void setInt(const QString& key, qint64 value);
  void setDouble(const QString& key, double value);
  void setString(const QString& key, const QString& value);
  void setStringList(const QString& key, const QStringList& value);
  void remove(const QString& key);
  void clear();

  bool containsKey(const QString& key) const;
  QStringList keys() const;
  const QString& filePath() const { return filePath_; }

 private:
  const QVariant* find(const QString& key, QMetaType::Type type) const;
  void commit(const std::function<void(QHash<QString, QVariant>&)>& change);
  void set(const QString& key, QVariant value);
  void load();
  void keepDamagedFile();
  void save() const;

  QString filePath_;
  QHash<QString, QVariant> values_;
  mutable QSet<QString> reportedMismatches_;
  // Set when a damaged file could not be moved aside: no save may replace it.
  bool blockedByDamagedFile_ = false;
};

}  // namespace brumelo
