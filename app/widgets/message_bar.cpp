#include "widgets/message_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "theme/style_role.h"

namespace brumelo {

MessageBar::MessageBar(QWidget* host) : QFrame(host), label_(new QLabel(this)), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("MessageBar"));
  setStyleRole(this, StyleRole::messageBar);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->addWidget(label_);
  timer_->setSingleShot(true);
  timer_->setInterval(kShowDuration);
  connect(timer_, &QTimer::timeout, this, &QWidget::hide);
  host->installEventFilter(this);
}

MessageBar* MessageBar::of(const QWidget* host) { return host->findChild<MessageBar*>(QString(), Qt::FindDirectChildrenOnly); }

MessageBar* MessageBar::show(QWidget* host, const QString& text) {
  MessageBar* bar = of(host);
  if (!bar) bar = new MessageBar(host);
  bar->label_->setText(text);
  bar->setAccessibleName(text);
  bar->place();
  bar->QWidget::show();
  bar->raise();
  bar->timer_->start();
  return bar;
}

QString MessageBar::text() const { return label_->text(); }

void MessageBar::place() {
  QWidget* host = parentWidget();
  const int width = std::min(host->width() - 32, 560);
  const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  setGeometry((host->width() - width) / 2, host->height() - height - 16, width, height);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  return QFrame::eventFilter(watched, event);
}

}  // namespace brumelo
