#pragma once
// The session timer's Extend button. While it rests after an extension it shows the countdown
// in place of its text (and nothing while a spinner stands in), drawn rather than set as its
// text: a button's new text is a new name to a screen reader, which says the focused button
// again on each one. Its text, and so what a reader hears, stays "연장" whatever it shows.
//
//   button->setText(kExtend(this));
//   button->showText(cooldownText());  // "4:59", redrawn on each tick
#include <QPushButton>

namespace brumelo {

class SessionExtendButton : public QPushButton {
  Q_OBJECT

 public:
  explicit SessionExtendButton(QWidget* parent = nullptr) : QPushButton(parent) {}

  // Draws `shown` where the text goes; the text and the size the button asks for stay.
  void showText(const QString& shown);
  QString shownText() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString shown_;
};

}  // namespace brumelo
