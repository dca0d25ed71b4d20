/*
 * Turns authentication events and the user's sign-in and sign-out requests into the account
 * screen's state. The linked account is read from the repository, at the start and again on each
 * event, so a successful sign-in sets no account itself but leaves that to its event. Coroutines
 * here may outlive the model: they hold their own copy of the repository and check the alive watch
 * before touching the state again.
 */
#include "features/account/presentation/account_view_model.h"

#include "core/async.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/account/data/auth_repository.h"
#include "services/device_id_service.h"

namespace brumelo {
namespace {

// Keeps this installation in the account's device list. The repository logs its own failures; the
// account screen goes on whatever happens here.
QCoro::Task<> registerDevice(std::shared_ptr<AuthRepository> auth, std::function<QString()> deviceId,
                             std::shared_ptr<int> running) {
  // The parameters are taken by value and live in the coroutine's frame, so the count stays valid
  // and is taken back even if the model is gone by then.
  ++*running;
  try {
    const QString id = deviceId ? deviceId() : QString();
    co_await auth->registerMobileDevice(id);
  } catch (...) {
  }
  --*running;
}

AccountUiState stateOf(const std::optional<AccountEntity>& account) {
  if (!account) return account_state::NotLinked{};
  // Each call allocates a new copy, so two states of the same account never compare equal.
  return account_state::Linked{std::make_shared<const AccountEntity>(*account)};
}

}  // namespace

AccountViewModel::AccountViewModel(AccountDependencies dependencies)
    : StateHolder(account_state::NotLinked{}),
      deps_(std::move(dependencies)),
      subscription_(std::make_unique<QObject>()) {
  setState(stateOf(deps_.auth->currentAccount()));
  // The listener holds a bare `this`; it may do so because subscription_ is a member and ends the
  // subscription when the model is destroyed.
  deps_.auth->onAuthStateChange(subscription_.get(), [this](const AuthState& event) { authChanged(event); });
}

AccountViewModel::~AccountViewModel() = default;

void AccountViewModel::authChanged(const AuthState& event) {
  // The account decides before the kind of event does. An event without an account that is not a
  // sign-out changes nothing, so a sign-in under way stays on loading.
  if (std::optional<AccountEntity> account = deps_.auth->currentAccount()) {
    setState(stateOf(account));
    runGuarded(registerDevice(deps_.auth, deps_.deviceId, registrationsRunning_));
  } else if (event.event == AuthChangeEvent::SignedOut) {
    setState(account_state::NotLinked{});
  }
}

QCoro::Task<> AccountViewModel::signInWithGoogle() { return signIn(false); }
QCoro::Task<> AccountViewModel::signInWithKakao() { return signIn(true); }

QCoro::Task<> AccountViewModel::signIn(bool kakao) {
  // Taken before the first suspension, while the model certainly exists; after the await, members
  // may be used only once this has been checked.
  const auto alive = aliveWatch();
  const std::shared_ptr<AuthRepository> auth = deps_.auth;
  setState(account_state::Loading{});
  bool signedIn = false;
  try {
    if (kakao) {
      signedIn = co_await auth->signInWithKakao();
    } else {
      signedIn = co_await auth->signInWithGoogle();
    }
  } catch (...) {
    logWarning(lcAuth(), QStringLiteral("[AccountVM] Sign in failed: ") + errorText(std::current_exception()));
  }
  // A true answer leaves the state to the sign-in's event.
  if (!signedIn && !expired(alive)) setState(account_state::NotLinked{});
}

QCoro::Task<bool> AccountViewModel::signOut() {
  const auto alive = aliveWatch();
  const std::shared_ptr<AuthRepository> auth = deps_.auth;
  const Result<Unit> result = co_await auth->signOut();
  if (result.isFailure()) {
    logWarning(lcAuth(), QStringLiteral("[AccountVM] Sign out failed: ") + result.message());
    co_return false;
  }
  // The account was unlinked either way, so the answer is true even when the model is gone and no
  // state can be set.
  if (!expired(alive)) setState(account_state::NotLinked{});
  co_return true;
}

const StateHolderProvider<AccountViewModel> accountViewModelProvider{
    "accountViewModelProvider", [](Ref& ref) {
      const std::shared_ptr<DeviceIdService> devices = ref.read(deviceIdServiceProvider);
      return std::make_shared<AccountViewModel>(AccountDependencies{
          .auth = ref.watch(authRepositoryProvider),
          .deviceId = [devices] { return devices->getDeviceId(); },
      });
    }};

}  // namespace brumelo
