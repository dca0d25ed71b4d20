// The account's state holder over the backend double: it follows the client's authentication
// events and keeps this installation in the account's device list after each one that finds an
// account; sign-in and sign-out move it as the user sees them.
#include "features/account/presentation/account_view_model.h"

#include <gtest/gtest.h>

#include <optional>

#include "account_double.h"
#include "core/backend/backend_fixture.h"
#include "features/account/data/auth_repository.h"
#include "support/event_loop.h"
#include "support/fake_sign_in_window.h"
#include "support/log_capture.h"

namespace brumelo {
namespace {

using test::await;

// The real repository, save for the answers a test chooses.
class ChosenAuth : public AuthRepository {
 public:
  using AuthRepository::AuthRepository;

  QCoro::Task<bool> signInWithGoogle() override {
    if (!signInAnswer) co_return co_await AuthRepository::signInWithGoogle();
    co_return *signInAnswer;
  }
  QCoro::Task<Result<Unit>> signOut() override {
    if (!signOutFailure) co_return co_await AuthRepository::signOut();
    co_return Result<Unit>::failure(*signOutFailure);
  }

  std::optional<bool> signInAnswer;
  std::optional<QString> signOutFailure;
};

class AccountViewModelTest : public test::BackendFixture {
 protected:
  void SetUp() override {
    test::BackendFixture::SetUp();
    AuthRepository::Dependencies dependencies;
    dependencies.client = client_.get();
    dependencies.signInWindow = window_;
    dependencies.deviceId = [] { return QStringLiteral("device-1"); };
    dependencies.clock = [this] { return now_; };
    auth_ = std::make_shared<ChosenAuth>(std::move(dependencies));
  }

  std::unique_ptr<AccountViewModel> makeModel() {
    return std::make_unique<AccountViewModel>(
        AccountDependencies{.auth = auth_, .deviceId = [] { return QStringLiteral("device-1"); }});
  }
  int registrations() const { return double_.requestCount(QStringLiteral("/rest/v1/user_devices")); }
  // Waits until `count` registrations reached the backend and every one started has its answer.
  bool registered(int count, const AccountViewModel& model) {
    const bool reached = test::waitUntil([&] { return registrations() >= count; });
    test::nextTurn();
    const bool settled = test::waitUntil([&] { return model.registrationsRunning() == 0; });
    return reached && settled && registrations() == count;
  }

  AccountDouble account_{double_};
  std::shared_ptr<test::FakeSignInWindow> window_ = std::make_shared<test::FakeSignInWindow>();
  std::shared_ptr<ChosenAuth> auth_;
};

TEST_F(AccountViewModelTest, FollowsEveryEventAndRegistersTheDeviceForEachThatFindsAnAccount) {
  signIn();
  auto model = makeModel();
  const auto* linked = std::get_if<account_state::Linked>(&model->state());
  ASSERT_NE(linked, nullptr) << toString(model->state()).toStdString();
  EXPECT_EQ(linked->account->email, QStringLiteral("kim@example.com"));
  EXPECT_EQ(linked->account->provider, AuthProvider::kakao);
  ASSERT_TRUE(registered(1, *model));
  const QJsonArray devices = double_.tableRows(QStringLiteral("user_devices"));
  ASSERT_EQ(devices.size(), 1);
  EXPECT_EQ(devices.at(0).toObject().value("platform"), "android");

  await(client_->auth().refreshSession());
  EXPECT_TRUE(std::holds_alternative<account_state::Linked>(model->state()));
  EXPECT_TRUE(registered(2, *model));

  // A sign-out made elsewhere in the app.
  await(client_->auth().signOut());
  EXPECT_TRUE(std::holds_alternative<account_state::NotLinked>(model->state()));
  EXPECT_TRUE(registered(2, *model));
}

TEST_F(AccountViewModelTest, ASignInThatEndsWithoutAnAccountGoesBackToNotLinked) {
  auto model = makeModel();
  EXPECT_TRUE(std::holds_alternative<account_state::NotLinked>(model->state()));
  // The window answers nothing: the user closed it.
  await(model->signInWithGoogle());
  EXPECT_TRUE(std::holds_alternative<account_state::NotLinked>(model->state()));
  EXPECT_EQ(window_->addresses.size(), 1);

  // A sign-in that succeeded leaves the state to its event.
  auth_->signInAnswer = true;
  await(model->signInWithGoogle());
  EXPECT_TRUE(std::holds_alternative<account_state::Loading>(model->state()));
  signIn();
  EXPECT_TRUE(std::holds_alternative<account_state::Linked>(model->state()));
  EXPECT_TRUE(registered(1, *model));
}

TEST_F(AccountViewModelTest, SignOutUnlinksOrLogsAndKeepsTheState) {
  signIn();
  auto model = makeModel();
  const AccountUiState before = model->state();
  auth_->signOutFailure = QStringLiteral("offline");
  {
    test::LogCapture log;
    EXPECT_FALSE(await(model->signOut()));
    EXPECT_TRUE(log.contains(QStringLiteral("[AccountVM] Sign out failed: offline")));
  }
  EXPECT_EQ(model->state(), before);
  EXPECT_TRUE(client_->auth().currentUser());

  auth_->signOutFailure.reset();
  EXPECT_TRUE(await(model->signOut()));
  EXPECT_TRUE(std::holds_alternative<account_state::NotLinked>(model->state()));
  EXPECT_FALSE(client_->auth().currentUser());
}

}  // namespace
}  // namespace brumelo
