/*
 * Builds amount texts from a grouped magnitude and the currency's symbol, leaving the sign to
 * formatSigned.
 */
#include "core/currency/currency_formatter.h"

namespace brumelo {

QString formatGroupedDigits(quint64 value, const QLocale& locale) {
  QLocale grouping = locale;
  // Clears options such as OmitGroupSeparator, which would remove the grouping; the caller's
  // locale stays unchanged because this is a copy.
  grouping.setNumberOptions(QLocale::DefaultNumberOptions);
  return grouping.toString(value);
}

CurrencyFormatter::CurrencyFormatter(CurrencyConfig config)
    : config_(std::move(config)), numberLocale_(config_.locale()) {}

QString CurrencyFormatter::format(qint64 amount) const {
  // The magnitude through unsigned arithmetic, so that the most negative amount has one too.
  const quint64 magnitude = amount < 0 ? 0ULL - static_cast<quint64>(amount) : static_cast<quint64>(amount);
  const QString digits = formatGroupedDigits(magnitude, numberLocale_);
  if (config_.kind() == CurrencyKind::usd) return config_.symbol() + digits;
  return digits + config_.symbol();
}

QString CurrencyFormatter::formatSigned(qint64 amount) const {
  // The minus goes before the symbol as well: -5000 in dollars gives "-$5,000".
  return amount < 0 ? QStringLiteral("-") + format(amount) : format(amount);
}

}  // namespace brumelo
