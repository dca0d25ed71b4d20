#include "features/account/presentation/session_extend_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace brumelo {

void SessionExtendButton::showText(const QString& shown) {
  if (shown == shown_) return;
  shown_ = shown;
  update();
}

// As the push button paints itself, with the shown text in place of its own.
void SessionExtendButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text = shown_;
  painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace brumelo

#include "moc_session_extend_button.cpp"
