/*
 * Converts the provider to and from text: authProviderName's lower-case names read back to the
 * same provider, while authProviderDisplayName's capitalised ones are for the screen.
 */
#include "features/account/data/account_values.h"

namespace brumelo {

AuthProvider authProviderFromString(const QString& text) {
  return text.toLower() == QLatin1String("kakao") ? AuthProvider::kakao : AuthProvider::google;
}

QString authProviderDisplayName(AuthProvider provider) {
  return provider == AuthProvider::kakao ? QStringLiteral("Kakao") : QStringLiteral("Google");
}

QString authProviderName(AuthProvider provider) {
  return provider == AuthProvider::kakao ? QStringLiteral("kakao") : QStringLiteral("google");
}

}  // namespace brumelo
