#pragma once
// Secrets in files of their own ("<key>.secret") in a folder, readable and writable by the owner
// only: the fallback where no operating-system credential store answers.
#include "core/backend/credential_store.h"

namespace brumelo {

class FileCredentialStore : public CredentialStore {
 public:
  // `directory` empty: the application-support folder, resolved at each call.
  explicit FileCredentialStore(QString directory = {}) : directory_(std::move(directory)) {}

  QCoro::Task<std::optional<QByteArray>> read(QString key) override;
  QCoro::Task<> write(QString key, QByteArray secret) override;
  QCoro::Task<> remove(QString key) override;

  QString filePath(const QString& key) const;

 private:
  QString directory_;
};

}  // namespace brumelo
