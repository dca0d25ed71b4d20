#include "widgets/message_bar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "theme/app_theme.h"
#include "theme/style_role.h"

namespace brumelo {

namespace {

constexpr auto kMessageBarName = "messageBar";

// Keeps the bar at the bottom centre of its window while the window is resized.
class MessageBarFrame : public QFrame {
 public:
  explicit MessageBarFrame(QWidget* window) : QFrame(window) { window->installEventFilter(this); }

  void place() {
    QWidget* window = parentWidget();
    const int width = std::min(560, window->width() - 32);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - 24, width, height);
    raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QFrame::eventFilter(watched, event);
  }
};

}  // namespace

QFrame* currentMessageBar(const QWidget* context) {
  if (!context) return nullptr;
  return context->window()->findChild<QFrame*>(QString::fromLatin1(kMessageBarName), Qt::FindDirectChildrenOnly);
}

QFrame* showMessageBar(QWidget* context, const QString& text, MessageBarTone tone, int milliseconds) {
  QWidget* window = context->window();
  if (QFrame* shown = currentMessageBar(context)) {
    shown->setObjectName(QString());
    shown->hide();
    shown->deleteLater();
  }
  auto* bar = new MessageBarFrame(window);
  bar->setObjectName(QString::fromLatin1(kMessageBarName));
  setStyleRole(bar, StyleRole::messageBar);
  if (tone == MessageBarTone::error) {
    bar->setStyleSheet(QStringLiteral("QFrame { background: %1; }")
                           .arg(cssColor(AppTheme::active().colorScheme().error)));
  }
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(16, 12, 16, 12);
  auto* label = new QLabel(text, bar);
  label->setObjectName(QStringLiteral("messageBarText"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAccessibleName(text);
  layout->addWidget(label);
  bar->place();
  bar->show();
  QPointer<QFrame> guard(bar);
  QTimer::singleShot(milliseconds, bar, [guard] {
    if (guard) guard->deleteLater();
  });
  return bar;
}

}  // namespace brumelo
