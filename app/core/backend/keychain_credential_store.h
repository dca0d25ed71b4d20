#pragma once
// Secrets in the operating system's credential store (QtKeychain: the Secret Service, KWallet,
// the Windows Credential Manager or the macOS keychain). Without a running service every call
// fails at once with AppException.
#include "core/backend/credential_store.h"

namespace brumelo {

class KeychainCredentialStore : public CredentialStore {
 public:
  explicit KeychainCredentialStore(QString service = QStringLiteral("brumelo")) : service_(std::move(service)) {}

  QCoro::Task<std::optional<QByteArray>> read(QString key) override;
  QCoro::Task<> write(QString key, QByteArray secret) override;
  QCoro::Task<> remove(QString key) override;

 private:
  QString service_;
};

}  // namespace brumelo
