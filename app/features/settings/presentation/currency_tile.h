#pragma once
// One currency of the currency settings page: its flag, code and name on a card that is one
// button; the chosen one is tinted in the primary colour with a 2-point border and a check mark,
// the tint moving in 200 ms. The chosen one's border is drawn like the focus ring, so with the
// focus it gets a second ring inside the first.
#include <QString>
#include <QVariantAnimation>

#include "widgets/click_card.h"

class QLabel;

namespace brumelo {

class CurrencyTile : public ClickCard {
  Q_OBJECT
 public:
  CurrencyTile(const QString& flag, const QString& code, const QString& label, QWidget* parent);

  const QString& code() const { return code_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected, bool animate);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString code_;
  bool selected_ = false;
  QLabel* check_;
  QVariantAnimation tint_;
};

}  // namespace brumelo
