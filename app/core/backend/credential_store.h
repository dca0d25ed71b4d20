#pragma once
// Where secrets (the backend session) are kept, by key.
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

namespace brumelo {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // The secret kept under `key`, or none; throws AppException when the store cannot be used.
  virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
  // Throws AppException when the secret cannot be kept.
  virtual QCoro::Task<> write(QString key, QByteArray secret) = 0;
  // Removing a key that is not kept is no error; throws AppException when the store cannot be used.
  virtual QCoro::Task<> remove(QString key) = 0;
};

}  // namespace brumelo
