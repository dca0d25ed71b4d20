#pragma once
// The signed-in user and the session the backend granted: the access token (short-lived), the
// refresh token and the access token's expiry. Both tokens are secrets: they are kept only in the
// credential store and never logged.
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace brumelo {

struct AuthUser {
  QString id;
  QString email;
  QJsonObject appMetadata;   // "provider", "providers", ...
  QJsonObject userMetadata;  // "full_name", "name", "avatar_url", "picture", ...
  QJsonObject raw;           // the whole user object as the backend sent it

  // None when the object has no text "id" or a metadata field that is not an object.
  static std::optional<AuthUser> fromJson(const QJsonObject& json);
};

struct AuthSession {
  QString accessToken;
  QString refreshToken;
  QString tokenType = QStringLiteral("bearer");
  QDateTime expiresAt;  // UTC
  AuthUser user;

  // Reads a token reply or a kept session: "access_token", "refresh_token", "user" and either
  // "expires_at" (seconds since the epoch) or "expires_in" (seconds from `now`). None for any
  // other shape.
  static std::optional<AuthSession> fromJson(const QJsonObject& json, const QDateTime& now);
  QJsonObject toJson() const;

  // Whether the access token has expired or will within `marginSeconds` of `now`.
  bool expiresWithin(const QDateTime& now, qint64 marginSeconds) const;
  bool isExpired(const QDateTime& now) const { return expiresWithin(now, 0); }
};

}  // namespace brumelo
