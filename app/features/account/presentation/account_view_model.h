#pragma once
// The state holder of the account screen: follows the backend client's authentication events (the
// latest one first), so a sign-in or sign-out made anywhere shows here; keeps this installation in
// the account's device list after every event that finds an account; links an account through the
// browser sign-in and unlinks it through the sign-out. Linking creates no desktop login.
#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>

#include "core/providers/state_provider.h"
#include "features/account/presentation/account_ui_state.h"

namespace brumelo {

class AuthRepository;
struct AuthState;

struct AccountDependencies {
  std::shared_ptr<AuthRepository> auth;
  std::function<QString()> deviceId;  // this installation's id
};

// Screens share it with its provider (shared_from_this) rather than refer to it.
class AccountViewModel : public StateHolder<AccountUiState>, public std::enable_shared_from_this<AccountViewModel> {
 public:
  // Starts linked or not linked as the client stands, then follows its events.
  explicit AccountViewModel(AccountDependencies dependencies);
  ~AccountViewModel() override;

  // Loading until the sign-in's event links the account; a sign-in that fails or is closed goes
  // back to not linked. Never throws.
  QCoro::Task<> signInWithGoogle();
  QCoro::Task<> signInWithKakao();
  // True when the account was unlinked; a failure is logged and keeps the state.
  QCoro::Task<bool> signOut();
  // Device registrations started by events and still on their way to the backend.
  int registrationsRunning() const { return *registrationsRunning_; }

 private:
  void authChanged(const AuthState& event);
  QCoro::Task<> signIn(bool kakao);

  AccountDependencies deps_;
  // The context of the event subscription: deleting it ends the subscription.
  std::unique_ptr<QObject> subscription_;
  // Shared with each registration, which may outlive the model.
  std::shared_ptr<int> registrationsRunning_ = std::make_shared<int>(0);
};

extern const StateHolderProvider<AccountViewModel> accountViewModelProvider;

}  // namespace brumelo
