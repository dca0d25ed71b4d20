/*
 * Turns JSON objects into user and session values and back, answering none for a wrong shape
 * instead of throwing. Parsing a session runs the user's parse on its nested object, so a bad user
 * refuses the whole session. Writing stores the expiry as an absolute time, so a written session
 * reads back the same whenever that happens.
 */
#include "core/backend/auth_session.h"

namespace brumelo {

std::optional<AuthUser> AuthUser::fromJson(const QJsonObject& json) {
  const QJsonValue id = json.value(QLatin1String("id"));
  if (!id.isString() || id.toString().isEmpty()) return std::nullopt;
  const QJsonValue app = json.value(QLatin1String("app_metadata"));
  const QJsonValue user = json.value(QLatin1String("user_metadata"));
  const QJsonValue email = json.value(QLatin1String("email"));
  // Undefined and null both count as left out and become empty values; a present value of the
  // wrong type refuses the user.
  if ((!app.isUndefined() && !app.isNull() && !app.isObject()) ||
      (!user.isUndefined() && !user.isNull() && !user.isObject()) ||
      (!email.isUndefined() && !email.isNull() && !email.isString())) {
    return std::nullopt;
  }
  return AuthUser{id.toString(), email.toString(), app.toObject(), user.toObject(), json};
}

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject& json, const QDateTime& now) {
  const QJsonValue access = json.value(QLatin1String("access_token"));
  const QJsonValue refresh = json.value(QLatin1String("refresh_token"));
  const QJsonValue expiresAt = json.value(QLatin1String("expires_at"));
  const QJsonValue expiresIn = json.value(QLatin1String("expires_in"));
  const QJsonValue user = json.value(QLatin1String("user"));
  if (!access.isString() || access.toString().isEmpty() || !refresh.isString() || refresh.toString().isEmpty() ||
      !user.isObject()) {
    return std::nullopt;
  }
  AuthSession session;
  session.accessToken = access.toString();
  session.refreshToken = refresh.toString();
  if (json.value(QLatin1String("token_type")).isString()) {
    session.tokenType = json.value(QLatin1String("token_type")).toString();
  }
  // expires_at wins when both are there. Otherwise the expiry counts from the caller's now: 3600
  // read at 12:00:00 UTC gives 13:00:00 UTC.
  if (expiresAt.isDouble()) {
    session.expiresAt = QDateTime::fromSecsSinceEpoch(qint64(expiresAt.toDouble()), Qt::UTC);
  } else if (expiresIn.isDouble()) {
    session.expiresAt = now.toUTC().addSecs(qint64(expiresIn.toDouble()));
  } else {
    return std::nullopt;
  }
  auto parsedUser = AuthUser::fromJson(user.toObject());
  if (!parsedUser) return std::nullopt;
  session.user = std::move(*parsedUser);
  return session;
}

QJsonObject AuthSession::toJson() const {
  // The user goes out as the raw object it was parsed from, so fields without a member here
  // survive the round trip.
  return QJsonObject{{"access_token", accessToken},
                     {"refresh_token", refreshToken},
                     {"token_type", tokenType},
                     {"expires_at", double(expiresAt.toSecsSinceEpoch())},
                     {"user", user.raw}};
}

bool AuthSession::expiresWithin(const QDateTime& now, qint64 marginSeconds) const {
  // Inclusive, in whole seconds: with expiry at 1000 and a margin of 90 this is true from 910 on.
  return now.toSecsSinceEpoch() + marginSeconds >= expiresAt.toSecsSinceEpoch();
}

}  // namespace brumelo
