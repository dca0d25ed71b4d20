/*
 * Turns an account screen state into one line of text, through a visitor without a catch-all, so a
 * new alternative in the variant does not compile until it gets a text here.
 */
#include "features/account/presentation/account_ui_state.h"

#include "core/overloaded.h"
#include "core/record_value.h"

namespace brumelo {

QString toString(const AccountUiState& state) {
  return std::visit(overloaded{
                        [](const account_state::Loading&) { return QStringLiteral("AccountUiState.loading()"); },
                        [](const account_state::NotLinked&) { return QStringLiteral("AccountUiState.notLinked()"); },
                        [](const account_state::Linked& linked) {
                          const AccountEntity& a = *linked.account;
                          // One arg() call with all four values replaces the markers in a single
                          // pass, so a name that contains "%4" is printed as it stands.
                          return QStringLiteral(
                                     "AccountUiState.linked(account: AccountEntity(email: %1, name: %2, avatarUrl: %3, "
                                     "provider: %4))")
                              .arg(a.email, record::text(a.name), record::text(a.avatarUrl),
                                   authProviderName(a.provider));
                        },
                    },
                    state);
}

}  // namespace brumelo
