/*
 * Keeps secrets usable when the primary store fails, by sending each operation on to a second
 * store. Primary failures are caught here and logged through notePrimaryFailure, while a failure
 * of the fallback in read, remove or a redirected write reaches the caller.
 */
#include "core/backend/fallback_credential_store.h"

#include "core/backend/file_credential_store.h"
#include "core/backend/keychain_credential_store.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {

std::shared_ptr<CredentialStore> FallbackCredentialStore::createDefault() {
  return std::make_shared<FallbackCredentialStore>(std::make_shared<KeychainCredentialStore>(),
                                                   std::make_shared<FileCredentialStore>());
}

void FallbackCredentialStore::notePrimaryFailure(const std::exception_ptr& error) {
  // One line per object is enough: a store that is unavailable would otherwise be logged again at
  // every call.
  if (primaryFailureLogged_) return;
  primaryFailureLogged_ = true;
  logLine(lcAuth(), QStringLiteral("[Auth] Credential store unavailable, using a private file: ") + errorText(error));
}

QCoro::Task<std::optional<QByteArray>> FallbackCredentialStore::read(QString key) {
  try {
    auto value = co_await primary_->read(key);
    if (value) co_return value;
  } catch (...) {
    notePrimaryFailure(std::current_exception());
  }
  // Reached both when the primary store failed and when it answered that it has no such key, since
  // an earlier write may have gone to the fallback.
  co_return co_await fallback_->read(key);
}

QCoro::Task<> FallbackCredentialStore::write(QString key, QByteArray secret) {
  // C++ allows no co_await inside a catch handler, so the outcome is carried out in this flag and
  // the fallback is written after the try block.
  bool kept = false;
  try {
    co_await primary_->write(key, secret);
    kept = true;
  } catch (...) {
    notePrimaryFailure(std::current_exception());
  }
  if (!kept) {
    co_await fallback_->write(key, secret);
    co_return;
  }
  // No second copy stays behind on disk once the credential store holds the secret.
  try {
    co_await fallback_->remove(key);
  } catch (...) {
    // The secret is already kept at this point, so a failed clean-up is logged and the write still
    // counts as done.
    logLine(lcAuth(), QStringLiteral("[Auth] Cannot remove the fallback copy: ") + errorText(std::current_exception()));
  }
}

QCoro::Task<> FallbackCredentialStore::remove(QString key) {
  try {
    co_await primary_->remove(key);
  } catch (...) {
    notePrimaryFailure(std::current_exception());
  }
  // Runs whether or not the primary store failed, so that a later read does not find the secret in
  // the fallback.
  co_await fallback_->remove(key);
}

}  // namespace brumelo
