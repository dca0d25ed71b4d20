/*
 * Adapts QtKeychain's signal-based jobs to awaitable calls. Each method creates a job, sets its
 * key, lets run start it and wait for its finished signal, and then reads the outcome from the
 * job. A missing entry is an ordinary result for read and remove; other errors become an
 * AppException through keychainError.
 */
#include "core/backend/keychain_credential_store.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

#include "core/error.h"

namespace brumelo {
namespace {

// Starts the job and waits for it; a job may finish inside start(), so the signal is watched first.
QCoro::Task<> run(QKeychain::Job* job) {
  bool finished = false;
  const auto connection = QObject::connect(job, &QKeychain::Job::finished, job, [&finished] { finished = true; });
  job->start();
  // Waiting for a signal that has already been emitted would never end, so the wait is skipped
  // when start() finished the job.
  if (!finished) co_await qCoro(job, &QKeychain::Job::finished);
  // The lambda refers to a local of this coroutine, so it is disconnected before that local goes
  // away.
  QObject::disconnect(connection);
}

AppException keychainError(const QKeychain::Job& job) {
  return AppException(QStringLiteral("Credential store unavailable: ") + job.errorString());
}

}  // namespace

QCoro::Task<std::optional<QByteArray>> KeychainCredentialStore::read(QString key) {
  auto job = std::make_unique<QKeychain::ReadPasswordJob>(service_);
  // A job deletes itself after finishing by default; here the unique_ptr owns it, and its error
  // and data are still read after run returns. The same holds in write and remove.
  job->setAutoDelete(false);
  job->setKey(key);
  co_await run(job.get());
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) throw keychainError(*job);
  co_return job->binaryData();
}

QCoro::Task<> KeychainCredentialStore::write(QString key, QByteArray secret) {
  auto job = std::make_unique<QKeychain::WritePasswordJob>(service_);
  job->setAutoDelete(false);
  job->setKey(key);
  job->setBinaryData(secret);
  co_await run(job.get());
  if (job->error() != QKeychain::NoError) throw keychainError(*job);
}

QCoro::Task<> KeychainCredentialStore::remove(QString key) {
  auto job = std::make_unique<QKeychain::DeletePasswordJob>(service_);
  job->setAutoDelete(false);
  job->setKey(key);
  co_await run(job.get());
  // Removing an entry that is not there counts as success, as the CredentialStore interface
  // promises.
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) throw keychainError(*job);
}

}  // namespace brumelo
