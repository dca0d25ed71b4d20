/*
 * Regroups an amount field after each user edit by stripping the text to its digits and formatting
 * them again. installOn pairs this with a validator that refuses decimal points.
 */
#include "core/currency/thousands_separator_input_formatter.h"

#include <QLineEdit>

#include "core/currency/currency_formatter.h"
#include "core/currency/whole_amount_validator.h"

namespace brumelo {

ThousandsSeparatorInputFormatter::ThousandsSeparatorInputFormatter()
    : locale_(QLocale(QLocale::Korean, QLocale::SouthKorea)) {}

TextEditingValue ThousandsSeparatorInputFormatter::formatEditUpdate(const TextEditingValue& /*oldValue*/,
                                                                    const TextEditingValue& newValue) const {
  if (newValue.text.isEmpty()) return newValue;
  QString digits;
  digits.reserve(newValue.text.size());
  for (const QChar c : newValue.text) {
    // Drops the old commas too, so typing 5 after "1,234" gives 12345 and then "12,345".
    if (c >= u'0' && c <= u'9') digits.append(c);
  }
  if (digits.isEmpty()) return TextEditingValue{};
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  // Twenty nines overflow qint64, so ok is false and the field shows 0.
  const QString text = formatGroupedDigits(ok ? static_cast<quint64>(value) : 0ULL, locale_);
  return TextEditingValue{text, text.size()};
}

void ThousandsSeparatorInputFormatter::installOn(QLineEdit* field) {
  // "12.50" would otherwise lose its point and read as 1,250.
  WholeAmountValidator::installOn(field);
  // textEdited is not emitted by setText, so the handler doesn't trigger itself. The lambda owns
  // its formatter, and the connection ends with the field.
  QObject::connect(
      field, &QLineEdit::textEdited, field,
      [field, formatter = ThousandsSeparatorInputFormatter()](const QString& text) {
        const TextEditingValue next = formatter.formatEditUpdate({}, TextEditingValue{text, field->cursorPosition()});
        if (next.text != text) field->setText(next.text);
        field->setCursorPosition(static_cast<int>(next.cursor));
      });
}

}  // namespace brumelo
