#pragma once
// One choice of a list of choices (a sort order, a period): its label, a check mark at the right
// end when current, and for a sort order an arrow at the left that shows the direction (a neutral
// sort icon on the others).
#include <QAbstractButton>

namespace brumelo {

class ChoiceRowButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Lead { none, sortArrow };

  ChoiceRowButton(const QString& label, Lead lead, QWidget* parent);
  void setDirection(bool ascending);
  QSize sizeHint() const override { return QSize(200, 36); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void nextCheckState() override {}  // the state is the owner's, set through setChecked

 private:
  Lead lead_;
  bool ascending_ = false;
};

}  // namespace brumelo
