#pragma once
// The display currency: Korean won, Japanese yen or US dollars. Only how amounts are shown
// depends on it; amounts are stored as plain numbers and never converted.
//
// CurrencyConfig is a value; KrwConfig, JpyConfig and UsdConfig make the three configurations
// (and nothing else does):
//   CurrencyConfig config = JpyConfig();
//   if (config == UsdConfig()) ...
#include <QDate>
#include <QString>

namespace brumelo {

enum class CurrencyKind { krw, jpy, usd };

class CurrencyConfig {
 public:
  CurrencyKind kind() const { return kind_; }
  const QString& code() const { return code_; }              // "KRW", "JPY", "USD"
  const QString& symbol() const { return symbol_; }          // "원", "円", "$"
  const QString& locale() const { return locale_; }          // number formatting: "ko_KR", "ja_JP", "en_US"
  const QString& dateLocale() const { return dateLocale_; }  // date formatting: "ko", "ja", "en"
  // A date with its weekday, in QLocale's pattern letters: "M월 d일 (ddd)", "M月d日(ddd)",
  // "MMM d (ddd)" (the weekday abbreviated).
  const QString& dateWithDayPattern() const { return dateWithDayPattern_; }
  // A month heading: "yyyy년 M월", "yyyy年M月", "MMMM yyyy".
  const QString& monthYearPattern() const { return monthYearPattern_; }

  // The two patterns applied in `dateLocale`: 4월 12일 (일), 4月12日(日), Apr 12 (Sun);
  // 2026년 4월, 2026年4月, April 2026.
  QString formatDateWithDay(const QDate& date) const;
  QString formatMonthYear(const QDate& date) const;

  // "JPY" gives yen, "USD" dollars, every other text (also "KRW" and "usd") won.
  static CurrencyConfig fromCode(const QString& code);

  bool operator==(const CurrencyConfig& other) const { return kind_ == other.kind_; }

 protected:
  CurrencyConfig(CurrencyKind kind, QString code, QString symbol, QString locale, QString dateLocale,
                 QString dateWithDayPattern, QString monthYearPattern);

 private:
  CurrencyKind kind_;
  QString code_;
  QString symbol_;
  QString locale_;
  QString dateLocale_;
  QString dateWithDayPattern_;
  QString monthYearPattern_;
};

class KrwConfig final : public CurrencyConfig {
 public:
  KrwConfig();
};

class JpyConfig final : public CurrencyConfig {
 public:
  JpyConfig();
};

class UsdConfig final : public CurrencyConfig {
 public:
  UsdConfig();
};

}  // namespace brumelo
