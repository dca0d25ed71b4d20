/*
 * Looks text up by its raw UTF-8 bytes, and decodes and finishes it only on a miss.
 */
#include "core/text_intern.h"

namespace brumelo {

QString TextIntern::text(QByteArrayView utf8) {
  const std::string_view key(utf8.data(), static_cast<std::size_t>(utf8.size()));
  if (const auto found = texts_.find(key); found != texts_.end()) return found->second;
  QString decoded = QString::fromUtf8(utf8.data(), utf8.size());
  if (finish_) decoded = finish_(decoded);
  // Nothing is evicted: once full, a new value is decoded again on every call.
  if (texts_.size() < capacity_) texts_.emplace(std::string(key), decoded);
  return decoded;
}

}  // namespace brumelo
