#pragma once
// Amounts as display text in the selected currency: the magnitude grouped by thousands, never
// with decimals, "$" before the digits or "円" / "원" after them (no space). The sign is dropped:
// a caller that shows a negative amount adds its own sign or word.
#include <QLocale>
#include <QString>

#include "core/currency/currency_config.h"

namespace brumelo {

// `value` with its digits grouped by three in `locale` ("#,###"): 0, 1,500, 1,234,567.
QString formatGroupedDigits(quint64 value, const QLocale& locale);

class CurrencyFormatter {
 public:
  explicit CurrencyFormatter(CurrencyConfig config);

  // 1500 gives $1,500, 1,500円 or 1,500원; -5000 in won gives 5,000원.
  QString format(qint64 amount) const;
  // The same with "-" before it when the amount is below 0.
  QString formatSigned(qint64 amount) const;
  const QString& symbol() const { return config_.symbol(); }
  const CurrencyConfig& config() const { return config_; }

  bool operator==(const CurrencyFormatter& other) const { return config_ == other.config_; }

 private:
  CurrencyConfig config_;
  QLocale numberLocale_;
};

}  // namespace brumelo
