#pragma once
// Amount fields take whole units only, as the ledger keeps them: a decimal point and what follows
// it are not accepted, so the field never shows an amount other than the one that will be stored.
// A typed point (or the field locale's decimal separator) is refused, and so are the digits typed
// right after it, until a key that is not a digit, a deletion or a cursor move: typing "12.50"
// leaves "12". An edit that brings a point in at once (a paste of "12.50") is refused as a whole
// and the field keeps what it had.
#include <QValidator>

class QLineEdit;

namespace brumelo {

class WholeAmountValidator : public QValidator {
  Q_OBJECT

 public:
  explicit WholeAmountValidator(QObject* parent = nullptr) : QValidator(parent) {}
  State validate(QString& input, int& position) const override;

  // Sets a validator of this kind on `field`, owned by it, and has it watch the keys typed there
  // for the digits that follow a refused point.
  static void installOn(QLineEdit* field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A key's text that is a decimal point: '.', the full-width point or the locale's separator.
  bool isTypedPoint(const QString& text) const;

  // A point was refused and no key other than a digit has come since.
  bool afterRefusedPoint_ = false;
};

}  // namespace brumelo
