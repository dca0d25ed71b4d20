#pragma once
// Keeps an amount field grouped by thousands while the user types: every character that is not a
// decimal digit is dropped, the digits are read as a whole number (0 when they do not fit in 64
// bits) and shown as "#,###" in ko_KR (commas whatever the currency), with the cursor at the end.
// Typing 1234567 shows 1,234,567; 007 shows 7; a letter in an empty field leaves it empty.
#include <QLocale>
#include <QString>

class QLineEdit;

namespace brumelo {

// A text field's value: its text and cursor position.
struct TextEditingValue {
  QString text;
  qsizetype cursor = 0;
  bool operator==(const TextEditingValue&) const = default;
};

class ThousandsSeparatorInputFormatter {
 public:
  ThousandsSeparatorInputFormatter();

  // The value to show after an edit; only the new value matters.
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const;

  // Reformats `field` after each edit by the user (textEdited); the formatter lives with it. The
  // field refuses a decimal point (WholeAmountValidator).
  static void installOn(QLineEdit* field);

 private:
  QLocale locale_;
};

}  // namespace brumelo
