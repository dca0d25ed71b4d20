#pragma once
// What the account screen shows: loading, the linked account, or no account.
#include <QString>
#include <memory>
#include <variant>

#include "features/account/data/account_values.h"

namespace brumelo {

namespace account_state {

struct Loading {
  bool operator==(const Loading&) const = default;
};
// Compares by identity: every account read makes a new state.
struct Linked {
  std::shared_ptr<const AccountEntity> account;
  bool operator==(const Linked&) const = default;
};
struct NotLinked {
  bool operator==(const NotLinked&) const = default;
};

}  // namespace account_state

using AccountUiState = std::variant<account_state::Loading, account_state::Linked, account_state::NotLinked>;

// "AccountUiState.loading()", "AccountUiState.linked(account: AccountEntity(…))", "AccountUiState.notLinked()".
QString toString(const AccountUiState& state);

}  // namespace brumelo
