#pragma once
// A backend double on a free port and a client pointed at it, with an in-memory credential store
// and a clock the test moves.
#include <QCoroTask>
#include <QEventLoop>
#include <QHash>
#include <gtest/gtest.h>
#include <memory>

#include "backend_double.h"
#include "core/backend/backend_client.h"
#include "core/backend/backend_error.h"
#include "core/error.h"

namespace brumelo::test {

class MemoryCredentialStore : public CredentialStore {
 public:
  QCoro::Task<std::optional<QByteArray>> read(QString key) override {
    if (unavailable) throw AppException("Credential store unavailable: test");
    if (!secrets.contains(key)) co_return std::nullopt;
    co_return secrets.value(key);
  }
  QCoro::Task<> write(QString key, QByteArray secret) override {
    if (unavailable) throw AppException("Credential store unavailable: test");
    secrets.insert(key, secret);
    co_return;
  }
  QCoro::Task<> remove(QString key) override {
    if (unavailable) throw AppException("Credential store unavailable: test");
    secrets.remove(key);
    co_return;
  }
  QHash<QString, QByteArray> secrets;
  bool unavailable = false;
};

// Runs the event loop until `task` ends and answers its result or throws what it threw.
// (QCoro::waitFor of QCoro 0.8 never returns when the task throws.)
template <class T>
T await(QCoro::Task<T>&& task) {
  QEventLoop loop;
  bool done = false;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
  std::exception_ptr error;
  auto runner = [&]() -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        result.emplace(true);
      } else {
        result.emplace(co_await std::move(task));
      }
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto running = runner();
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// The error a task throws; fails the test when it throws none or another type.
template <class T>
BackendError awaitError(QCoro::Task<T>&& task) {
  try {
    await(std::move(task));
  } catch (const BackendError& e) {
    return e;
  }
  ADD_FAILURE() << "expected a BackendError";
  return BackendError(BackendError::Kind::Http, -1, "none");
}

class BackendFixture : public ::testing::Test {
 protected:
  static constexpr auto kUser = "8d0f6b2e-0000-4000-8000-000000000001";

  void SetUp() override {
    now_ = QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);
    double_.setClock([this] { return now_; });
    double_.addUser({kUser, "kim@example.com", QJsonObject{{"full_name", "김철수"}, {"avatar_url", "https://a/p.png"}},
                     QJsonObject{{"provider", "kakao"}}});
    double_.start();
    client_ = makeClient();
    await(client_->start());
  }

  std::unique_ptr<BackendClient> makeClient(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    BackendClient::Options options;
    options.credentials = store_;
    options.clock = [this] { return now_; };
    options.timeout = timeout;
    return std::make_unique<BackendClient>(BackendConfig{double_.url(), double_.publishableKey()}, options);
  }

  // Signs the client in as kUser through the PKCE code flow.
  void signIn() {
    const QString code = double_.issueAuthCode(kUser);
    await(client_->auth().exchangeCodeForSession(code));
  }

  // The Authorization header of the last request to `path`.
  QByteArray lastBearer(const QString& path) const {
    for (auto it = double_.requests().rbegin(); it != double_.requests().rend(); ++it) {
      if (it->path == path) return it->header("authorization");
    }
    return {};
  }

  QDateTime now_;
  BackendDouble double_;
  std::shared_ptr<MemoryCredentialStore> store_ = std::make_shared<MemoryCredentialStore>();
  std::unique_ptr<BackendClient> client_;
};

}  // namespace brumelo::test
