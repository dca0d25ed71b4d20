#pragma once
// The values the sign-in and pairing backend answers: the sign-in provider, a pairing code and the
// signed-in account.
#include <QDateTime>
#include <QString>
#include <optional>

namespace brumelo {

enum class AuthProvider { google, kakao };

// "kakao" in any case is Kakao; anything else, the empty text included, is Google.
AuthProvider authProviderFromString(const QString& text);
// "Google" or "Kakao".
QString authProviderDisplayName(AuthProvider provider);
// The backend's name of the provider: "google" or "kakao".
QString authProviderName(AuthProvider provider);

// Why a browser sign-in ended without a session, as far as the user is told.
enum class SignInFailure {
  none,
  closed,             // the user closed or cancelled the sign-in window: nothing to say
  unreachable,        // the sign-in page or the backend could not be reached
  refusedByProvider,  // the provider answered with an error (the user declined, or it refused)
  refusedByServer,    // the backend refused the code or the tokens
  failed,             // anything else: no callback this sign-in asked for, no web view
};

// A sign-in's answer: whether the backend client now holds a session, and if not, why.
struct SignInOutcome {
  bool signedIn = false;
  SignInFailure failure = SignInFailure::none;
};

struct PairingCodeEntity {
  QString code;
  QDateTime expiresAt;  // local time
};

struct AccountEntity {
  QString email;  // empty when the account has none
  std::optional<QString> name;
  std::optional<QString> avatarUrl;
  AuthProvider provider = AuthProvider::google;
};

}  // namespace brumelo
