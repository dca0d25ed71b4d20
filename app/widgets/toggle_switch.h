#pragma once
// An on/off switch: a rounded track with a round knob, the track in the theme's primary colour
// when on. It is a checkable button, so Space toggles it and `toggled` tells of each change.
#include <QAbstractButton>

namespace brumelo {

class ToggleSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ToggleSwitch(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {40, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brumelo
