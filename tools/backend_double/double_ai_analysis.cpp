/*
 * Stands in for an AI analysis service with usage limits: one function answers analysis requests
 * and two RPCs report and raise the limits, all over the same per-device counters. A function call
 * is checked for shape, recorded, tested against the maintenance and busy switches, and only then
 * counted and answered. The answer hook supplies the text, which analysisReply() wraps in the
 * service's envelope. Settings are read anew at each call, so a test can change them between
 * requests.
 */
#include "double_ai_analysis.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

#include "backend_double.h"
#include "double_exchange.h"

namespace brumelo {

namespace {

// A missing key or another kind of value fails, but an empty string passes; fields that must not
// be empty are tested separately.
bool isText(const QJsonObject& body, const char* key) { return body.value(QLatin1String(key)).isString(); }

// Checks the fields common to all types first, then those of the image, single-text and batch
// forms. The handler relies on this and reads the fields afterwards without further checks.
bool wellFormed(const QJsonObject& body) {
  const QString type = body.value(QStringLiteral("type")).toString();
  const QJsonValue categories = body.value(QStringLiteral("categories"));
  if (!categories.isArray()) return false;
  for (const QJsonValue& name : categories.toArray()) {
    if (!name.isString()) return false;
  }
  const QJsonValue offset = body.value(QStringLiteral("timezoneOffset"));
  // The offset must be a JSON number without a fraction: 540 passes, while 540.5 and the string
  // "540" are refused.
  if (!offset.isDouble() || offset.toDouble() != static_cast<int>(offset.toDouble())) return false;
  // toString() gives an empty string for a missing or non-string value, so one test covers those
  // and an empty deviceId. The locale may be empty.
  if (body.value(QStringLiteral("deviceId")).toString().isEmpty() || !isText(body, "locale")) return false;
  if (type == QLatin1String("payment_vision")) {
    return isText(body, "text") && !body.value(QStringLiteral("image")).toString().isEmpty() &&
           isText(body, "mimeType");
  }
  if (type != QLatin1String("payment_parse") && type != QLatin1String("notification_parse")) return false;
  // Without items only payment_parse is accepted, so notification_parse has to come as a batch. An
  // empty items array is well formed and gives empty results.
  if (!body.contains(QStringLiteral("items"))) return type == QLatin1String("payment_parse") && isText(body, "text");
  if (!body.value(QStringLiteral("items")).isArray()) return false;
  for (const QJsonValue& item : body.value(QStringLiteral("items")).toArray()) {
    if (!item.isObject() || !item.toObject().value(QStringLiteral("id")).isString() ||
        !item.toObject().value(QStringLiteral("text")).isString()) {
      return false;
    }
  }
  return true;
}

// The item is ignored, so each entry of a batch gets the same payment. Categories ["Food","Cafe"]
// give "Food"; an empty list gives an empty category.
QString defaultAnswer(const QJsonObject& body, const QJsonObject&) {
  const QJsonArray categories = body.value(QStringLiteral("categories")).toArray();
  const QJsonObject payment{{"store", QStringLiteral("Brumelo Mart")},
                            {"amount", 12000},
                            {"category", categories.isEmpty() ? QString() : categories.first().toString()},
                            {"date", QDate::currentDate().toString(Qt::ISODate)},
                            {"time", QStringLiteral("12:30")}};
  return QString::fromUtf8(QJsonDocument(QJsonArray{payment}).toJson(QJsonDocument::Compact));
}

}  // namespace

// The text ends up at candidates[0].content.parts[0].text and is not parsed, so a hook can also
// script an answer that is not JSON.
QJsonObject AiAnalysisDouble::analysisReply(const QString& answerText) {
  const QJsonObject part{{"text", answerText}};
  const QJsonObject content{{"parts", QJsonArray{part}}};
  return QJsonObject{{"candidates", QJsonArray{QJsonObject{{"content", content}}}}};
}

// Tested before the request is counted: with a daily limit of 2 and no bonus, counts 0 and 1 pass
// and 2 is refused; a bonus of 3 moves the refusal to 5. Reaching either limit is enough.
bool AiAnalysisDouble::exceeded(const Counters& c) const {
  return settings.rateLimitEnabled &&
         (c.daily >= settings.dailyLimit + c.dailyBonus || c.monthly >= settings.monthlyLimit + c.monthlyBonus);
}

// Sent only once exceeded() holds, so is_daily_exceeded false means that the monthly limit was the
// one reached. The limits are reported without the bonus.
QJsonObject AiAnalysisDouble::rateLimit(const Counters& c) const {
  return QJsonObject{{"daily_count", c.daily},
                     {"daily_limit", settings.dailyLimit},
                     {"monthly_count", c.monthly},
                     {"monthly_limit", settings.monthlyLimit},
                     {"is_daily_exceeded", c.daily >= settings.dailyLimit + c.dailyBonus}};
}

QJsonObject AiAnalysisDouble::usage(const Counters& c) const {
  // The remaining counts include the bonus and stop at zero, since a count can pass its limit
  // while limiting is off or after the limit is lowered: 5 used of 2 gives 0, not -3.
  QJsonObject usage{{"daily_count", c.daily},
                    {"daily_limit", settings.dailyLimit},
                    {"daily_remaining", std::max(0, settings.dailyLimit + c.dailyBonus - c.daily)},
                    {"monthly_count", c.monthly},
                    {"monthly_limit", settings.monthlyLimit},
                    {"monthly_remaining", std::max(0, settings.monthlyLimit + c.monthlyBonus - c.monthly)},
                    {"daily_ad_bonus", c.dailyBonus},
                    {"monthly_ad_bonus", c.monthlyBonus},
                    {"rate_limit_enabled", settings.rateLimitEnabled}};
  return usage;
}

// The handlers capture this object, so it must stay at its address for as long as the backend can
// call them.
AiAnalysisDouble::AiAnalysisDouble(BackendDouble& backend) : answer_(defaultAnswer) {
  backend.registerFunction(QStringLiteral("gemini-proxy"), [this](const DoubleCall& call) {
    const QJsonObject body = call.json.toObject();
    if (!call.json.isObject() || !wellFormed(body)) {
      return DoubleReply::json(QJsonObject{{"error", QStringLiteral("Malformed request")}}, 400);
    }
    // Recorded before the switches and limits, so bodies() also holds calls that are then answered
    // with 503 or 429.
    bodies_.append(body);
    // Maintenance wins when both switches are on, and neither answer uses up any of the device's
    // allowance.
    if (settings.maintenance) {
      const QJsonObject notice{{"enabled", true}, {"message", QStringLiteral("Scheduled maintenance")}};
      return DoubleReply::json(QJsonObject{{"code", "MAINTENANCE"}, {"maintenance", notice}}, 503);
    }
    if (settings.busy) {
      return DoubleReply::json(QJsonObject{{"code", "AI_SERVER_BUSY"}, {"error", "AI server busy"}}, 503);
    }
    Counters& counters = counters_[body.value(QStringLiteral("deviceId")).toString()];
    if (!body.contains(QStringLiteral("items"))) {
      if (exceeded(counters)) {
        return DoubleReply::json(QJsonObject{{"code", "RATE_LIMIT_EXCEEDED"},
                                             {"error", QStringLiteral("Usage limit reached")},
                                             {"rate_limit", rateLimit(counters)}},
                                 429);
      }
      // Counted before the hook runs, so a hook that reads counters() sees its own request
      // included.
      ++counters.daily;
      ++counters.monthly;
      return DoubleReply::json(analysisReply(answer_(body, {})));
    }
    QJsonArray results;
    int processed = 0;
    int limited = 0;
    for (const QJsonValue& value : body.value(QStringLiteral("items")).toArray()) {
      const QJsonObject item = value.toObject();
      const QString id = item.value(QStringLiteral("id")).toString();
      // Skipped ahead of the limit check: a left-out item is neither counted nor part of processed
      // or rate_limited.
      if (settings.leftOut.contains(id)) continue;
      // Checked per item, so a batch can succeed in part: a device at 0 of 2 that sends three
      // items gets two answers and one RATE_LIMITED, all under status 200.
      if (exceeded(counters)) {
        ++limited;
        results.append(QJsonObject{{"id", id}, {"success", false}, {"error", "RATE_LIMITED"}});
        continue;
      }
      ++counters.daily;
      ++counters.monthly;
      ++processed;
      results.append(QJsonObject{{"id", id}, {"success", true}, {"data", analysisReply(answer_(body, item))}});
    }
    // Taken after the loop, so the counts include this batch.
    QJsonObject counts = usage(counters);
    counts.insert(QStringLiteral("processed"), processed);
    counts.insert(QStringLiteral("rate_limited"), limited);
    return DoubleReply::json(QJsonObject{{"results", results}, {"usage", counts}});
  });
  backend.registerRpc(QStringLiteral("get_current_usage"), [this](const DoubleCall& call) {
    // value() reads zeros for an unknown device without adding an entry for it.
    QJsonObject answer = usage(counters_.value(call.json.toObject().value(QStringLiteral("p_device_id")).toString()));
    answer.insert(QStringLiteral("ad_reward_enabled"), settings.adRewardEnabled);
    answer.insert(QStringLiteral("bonus_per_watch"), settings.bonusPerWatch);
    return DoubleReply::json(answer);
  });
  backend.registerRpc(QStringLiteral("grant_ad_bonus"), [this](const DoubleCall& call) {
    Counters& counters = counters_[call.json.toObject().value(QStringLiteral("p_device_id")).toString()];
    const bool granted = settings.adRewardEnabled;
    // A refused grant is still a 200 reply, with success false and bonus_granted 0.
    if (granted) {
      counters.dailyBonus += settings.bonusPerWatch;
      counters.monthlyBonus += settings.bonusPerWatch;
    }
    QJsonObject answer = usage(counters);
    answer.insert(QStringLiteral("success"), granted);
    answer.insert(QStringLiteral("bonus_granted"), granted ? settings.bonusPerWatch : 0);
    answer.insert(QStringLiteral("ad_reward_enabled"), settings.adRewardEnabled);
    answer.insert(QStringLiteral("bonus_per_watch"), settings.bonusPerWatch);
    return DoubleReply::json(answer);
  });
}

}  // namespace brumelo
