#pragma once
// The operating system's credential store when it answers, else a private file: a write that the
// primary store refuses goes to the fallback; a write that it accepts removes any copy in the
// fallback; a read looks in the primary store first and then in the fallback.
#include <memory>

#include "core/backend/credential_store.h"

namespace brumelo {

class FallbackCredentialStore : public CredentialStore {
 public:
  FallbackCredentialStore(std::shared_ptr<CredentialStore> primary, std::shared_ptr<CredentialStore> fallback)
      : primary_(std::move(primary)), fallback_(std::move(fallback)) {}

  // The keychain with the owner-only file in the application-support folder behind it.
  static std::shared_ptr<CredentialStore> createDefault();

  QCoro::Task<std::optional<QByteArray>> read(QString key) override;
  QCoro::Task<> write(QString key, QByteArray secret) override;
  QCoro::Task<> remove(QString key) override;

 private:
  void notePrimaryFailure(const std::exception_ptr& error);

  std::shared_ptr<CredentialStore> primary_;
  std::shared_ptr<CredentialStore> fallback_;
  bool primaryFailureLogged_ = false;
};

}  // namespace brumelo
