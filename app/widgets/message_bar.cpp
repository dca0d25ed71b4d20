#include "widgets/message_bar.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/accessible_role.h"
#include "widgets/alert_announcer.h"

namespace brumelo {
namespace {

const char* const kObjectName = "messageBar";
constexpr int kMaxWidth = 560;
constexpr int kBottomMargin = 24;

}  // namespace

MessageBar::MessageBar(QWidget* window, const QString& text, Kind kind) : QFrame(window), kind_(kind) {
  // An alert to assistive technology, which speaks it as it appears wherever the focus is.
  readAsRole<MessageBar>(QAccessible::AlertMessage);
  setObjectName(QString::fromLatin1(kObjectName));
  setStyleRole(this, StyleRole::messageBar);
  if (kind != Kind::plain) {
    const QColor fill = kind == Kind::success ? AppColors::of().success() : AppTheme::active().colorScheme().error;
    setStyleSheet(QStringLiteral("QFrame#messageBar { background: %1; }").arg(cssColor(fill)));
  }
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  label_ = new QLabel(text, this);
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  layout->addWidget(label_);
  setAccessibleName(text);
  window->installEventFilter(this);
}

MessageBar* MessageBar::show(QWidget* anywhere, const QString& text, Kind kind, std::chrono::milliseconds duration) {
  QWidget* window = anywhere->window();
  if (MessageBar* old = current(window)) {
    old->setObjectName(QString());
    old->deleteLater();
  }
  auto* bar = new MessageBar(window, text, kind);
  bar->place();
  bar->QWidget::show();
  bar->raise();
  AlertAnnouncer::instance().announce(bar);
  QTimer::singleShot(duration, bar, &QObject::deleteLater);
  return bar;
}

MessageBar* MessageBar::current(QWidget* anywhere) {
  return anywhere->window()->findChild<MessageBar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
}

QString MessageBar::text() const { return label_->text(); }

void MessageBar::place() {
  QWidget* window = parentWidget();
  const int width = std::min(kMaxWidth, window->width() - 32);
  setFixedWidth(std::max(width, 120));
  // As tall as its wrapped text needs at this width: adjustSize would take the height of the
  // text's unwrapped size hint and cut the lines below it.
  setFixedHeight(std::max(heightForWidth(this->width()), minimumSizeHint().height()));
  move((window->width() - this->width()) / 2, window->height() - height() - kBottomMargin);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) place();
  // Pages and dialogs shown later must not cover the message.
  if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
    QTimer::singleShot(0, this, [this] { raise(); });
  return QFrame::eventFilter(watched, event);
}

}  // namespace brumelo

#include "moc_message_bar.cpp"
