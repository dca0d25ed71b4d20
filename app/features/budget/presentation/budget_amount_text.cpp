/*
 * Converts between an amount and its grouped text; reading back keeps only the digits 0 to 9.
 */
#include "features/budget/presentation/budget_amount_text.h"

#include <QLocale>

#include "core/currency/currency_formatter.h"

namespace brumelo {

QString groupedAmountText(qint64 amount) {
  // Subtracting as unsigned also works for the lowest qint64, whose magnitude does not fit a
  // qint64.
  const quint64 magnitude = amount < 0 ? 0 - static_cast<quint64>(amount) : static_cast<quint64>(amount);
  return formatGroupedDigits(magnitude, QLocale(QStringLiteral("ko_KR")));
}

qint64 amountFromGroupedText(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') digits.append(c);
  }
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  return ok ? value : 0;
}

}  // namespace brumelo
