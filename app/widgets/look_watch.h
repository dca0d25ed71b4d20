#pragma once
// Remembers the look (the theme's brightness and font families) a widget drew itself in, so that a
// widget that keeps colours or fonts draws again when the theme changes, and only then:
//
//   void changeEvent(QEvent* event) override {
//     QWidget::changeEvent(event);
//     if (look_.changedBy(event)) redraw();
//   }
#include <QString>

class QEvent;

namespace brumelo {

class LookWatch {
 public:
  // Remembers the look in force.
  LookWatch();

  // True for a palette or style change that brought another look than the one remembered, which
  // it then remembers. A move to another parent, which Qt also reports as a style change, is none.
  bool changedBy(const QEvent* event);

 private:
  QString look_;
};

}  // namespace brumelo
