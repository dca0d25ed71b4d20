#pragma once
// Amount fields take whole units only, as the ledger keeps them: an edit that brings a decimal
// point (typed or pasted, "12.50") is refused and the field stays as it was, so the field never
// shows an amount other than the one that will be stored.
#include <QValidator>

class QLineEdit;

namespace brumelo {

class WholeAmountValidator : public QValidator {
  Q_OBJECT

 public:
  explicit WholeAmountValidator(QObject* parent = nullptr) : QValidator(parent) {}
  State validate(QString& input, int& position) const override;

  // Sets a validator of this kind on `field`, owned by it.
  static void installOn(QLineEdit* field);
};

}  // namespace brumelo
