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
