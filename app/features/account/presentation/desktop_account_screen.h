#pragma once
// The account screen (/settings/account): which account the app is linked to, with its picture,
// name, address and provider, and unlinking it; or no account and the Google and Kakao sign-in.
// It shares the account's state holder with its provider, so it never outlives the holder it
// follows.
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "features/account/presentation/account_ui_state.h"

class QVBoxLayout;

namespace brumelo {

class AccountViewModel;

class DesktopAccountScreen : public QWidget {
  Q_OBJECT

 public:
  DesktopAccountScreen(std::shared_ptr<AccountViewModel> model, std::function<void()> onBack,
                       QWidget* parent = nullptr);
  ~DesktopAccountScreen() override;

  // The unlink question; its unlink button starts the sign-out and closes at once.
  void askUnlink();

 private:
  void showState(const AccountUiState& state);
  QWidget* buildLinked(const AccountEntity& account);
  QWidget* buildNotLinked();
  QWidget* buildLoading();

  std::shared_ptr<AccountViewModel> model_;
  int listener_ = 0;
  QVBoxLayout* column_ = nullptr;
  QWidget* view_ = nullptr;
};

}  // namespace brumelo
