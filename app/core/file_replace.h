#pragma once
// Writing a whole file so that it is replaced only once every byte is written: a failure leaves
// the file as it was.
#include <QByteArray>
#include <QString>
#include <optional>

namespace brumelo {

// Nothing on success, else why the file could not be written.
std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes);

}  // namespace brumelo
