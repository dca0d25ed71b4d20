#include "core/currency/whole_amount_validator.h"

#include <QLineEdit>

namespace brumelo {

QValidator::State WholeAmountValidator::validate(QString& input, int& /*position*/) const {
  // The ASCII point and the full-width one an input method may give.
  return input.contains(u'.') || input.contains(QChar(0xFF0E)) ? Invalid : Acceptable;
}

void WholeAmountValidator::installOn(QLineEdit* field) { field->setValidator(new WholeAmountValidator(field)); }

}  // namespace brumelo
