#pragma once
// Whether two analysed payments describe the same purchase (a photographed receipt and the card
// company's message for it): equal whole amounts, the same day (and the same minute when both
// give a time; within 2 minutes across apps), and store names at least 70 % alike. Patterns are
// ASCII (`\w`, `\d`, `\s`), and lengths and edit distances count UTF-16 code units. A name that
// cleans to nothing (only other scripts or symbols) is compared as written instead.
#include <QDate>
#include <QString>
#include <optional>

#include "core/clock.h"

namespace brumelo {

class TransactionMatchingService {
 public:
  static constexpr double kStoreThreshold = 0.7;

  // `clock` gives the year of dates written without one.
  explicit TransactionMatchingService(Clock clock);

  bool isMatch(qint64 amountA, qint64 amountB, const QString& dateA, const QString& dateB, bool crossApp,
               const QString& storeA, const QString& storeB, const std::optional<QString>& timeA = std::nullopt,
               const std::optional<QString>& timeB = std::nullopt) const;

  // "YYYY-MM-DD", taking `year` where the text gives none; nothing when no date is found.
  static std::optional<QString> normalizeDate(const QString& text, int year);
  // "HH:mm" (오전/오후 and AM/PM turned into 24 hours); nothing when no time is found.
  static std::optional<QString> normalizeTime(const std::optional<QString>& text);
  // Lower case without white space and without anything but ASCII word characters and Hangul
  // syllables; nothing for an empty text.
  static std::optional<QString> normalizeStore(const QString& store);
  // A store as written, trimmed, without white space and case-folded: how names that clean to
  // nothing are compared.
  static QString foldWritten(const QString& store);
  // 1 for equal texts, the length ratio when one contains the other, else 1 − distance ÷ longer.
  static double similarity(const QString& a, const QString& b);
  static int levenshtein(const QString& a, const QString& b);

 private:
  Clock clock_;
};

}  // namespace brumelo
