#pragma once
// The AI analysis side of the backend double: the function "gemini-proxy" (text, image and batch
// requests) and the RPCs `get_current_usage` and `grant_ad_bonus`, sharing one set of counters per
// device. The body is checked (400 when malformed); over the limits a request gets 429
// RATE_LIMIT_EXCEEDED (batch: items marked RATE_LIMITED); switches give 503 MAINTENANCE and 503
// AI_SERVER_BUSY. A hook scripts the answer text; by default one plausible payment in the first
// category sent.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>

namespace brumelo {

class BackendDouble;

class AiAnalysisDouble {
 public:
  struct Settings {
    int dailyLimit = 2;
    int monthlyLimit = 30;
    bool rateLimitEnabled = true;
    bool adRewardEnabled = false;
    int bonusPerWatch = 3;
    bool maintenance = false;
    bool busy = false;
    QStringList leftOut;  // batch item ids the reply leaves out
  };
  struct Counters {
    int daily = 0;
    int monthly = 0;
    int dailyBonus = 0;
    int monthlyBonus = 0;
  };
  // The answer text of one analysis: the whole body, and for a batch the item ({"id","text"}).
  using AnswerHook = std::function<QString(const QJsonObject& body, const QJsonObject& item)>;

  // Registers the function and the RPCs on `backend`.
  explicit AiAnalysisDouble(BackendDouble& backend);

  Settings settings;
  void setAnswer(AnswerHook hook) { answer_ = std::move(hook); }
  Counters counters(const QString& deviceId) const { return counters_.value(deviceId); }
  // Bodies of the function calls that passed the check, in order.
  const QList<QJsonObject>& bodies() const { return bodies_; }

  static QJsonObject analysisReply(const QString& answerText);

 private:
  bool exceeded(const Counters& counters) const;
  QJsonObject rateLimit(const Counters& counters) const;
  QJsonObject usage(const Counters& counters) const;

  AnswerHook answer_;
  QHash<QString, Counters> counters_;
  QList<QJsonObject> bodies_;
};

}  // namespace brumelo
