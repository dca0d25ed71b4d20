#pragma once
// UTF-8 text decoded once per distinct value: a read of many rows that repeat a few values (category
// ids, store names) hands out one shared QString for each instead of decoding and allocating it
// again for every row. It keeps at most `capacity` values, so text that never repeats costs a
// lookup and no more memory. A `finish` given turns each decoded value into the one handed out
// (once per kept value), such as a category id into the id it is shown under.
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brumelo {

class TextIntern {
 public:
  explicit TextIntern(std::size_t capacity = 1024) : capacity_(capacity) {}
  explicit TextIntern(std::function<QString(const QString&)> finish, std::size_t capacity = 1024)
      : capacity_(capacity), finish_(std::move(finish)) {}

  // The text of `utf8` as QString::fromUtf8 decodes it (and `finish` turns it).
  QString text(QByteArrayView utf8);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::size_t capacity_;
  std::function<QString(const QString&)> finish_;
  std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
};

}  // namespace brumelo
