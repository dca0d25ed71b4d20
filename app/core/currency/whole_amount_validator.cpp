#include "core/currency/whole_amount_validator.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace brumelo {

namespace {

// The ASCII point and the full-width one an input method may give.
bool isPointCharacter(QChar c) { return c == u'.' || c == QChar(0xFF0E); }

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

}  // namespace

bool WholeAmountValidator::isTypedPoint(const QString& text) const {
  return text.size() == 1 && (isPointCharacter(text.front()) || text == locale().decimalPoint());
}

QValidator::State WholeAmountValidator::validate(QString& input, int& /*position*/) const {
  // In a whole text a comma is a group separator ("1,234"), whatever the locale's decimals are.
  const QString localePoint = locale().decimalPoint();
  const bool localePointCounts = localePoint.size() == 1 && localePoint != QLatin1String(",");
  for (const QChar c : input) {
    if (isPointCharacter(c) || (localePointCounts && c == localePoint.front())) return Invalid;
  }
  return Acceptable;
}

bool WholeAmountValidator::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (isModifierKey(key->key())) break;
      const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
      const QString text = key->text();
      if (plain && isTypedPoint(text)) {
        afterRefusedPoint_ = true;
        return true;
      }
      if (plain && afterRefusedPoint_ && text.size() == 1 && text.front().isDigit()) return true;
      afterRefusedPoint_ = false;
      break;
    }
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
      afterRefusedPoint_ = false;
      break;
    default:
      break;
  }
  return QValidator::eventFilter(watched, event);
}

void WholeAmountValidator::installOn(QLineEdit* field) {
  auto* validator = new WholeAmountValidator(field);
  validator->setLocale(field->locale());
  field->setValidator(validator);
  field->installEventFilter(validator);
  // A cursor moved by the mouse, by code or by a key ends the run of refused digits.
  QObject::connect(field, &QLineEdit::cursorPositionChanged, validator,
                   [validator] { validator->afterRefusedPoint_ = false; });
}

}  // namespace brumelo

#include "moc_whole_amount_validator.cpp"
