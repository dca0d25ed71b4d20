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

const char* const kMessageBarName = "messageBar";

// Keeps the bar at the bottom centre of its window while the window is resized.
class MessageBarFrame : public QFrame {
 public:
  explicit MessageBarFrame(QWidget* window) : QFrame(window) { window->installEventFilter(this); }

  void place() {
    QWidget* host = parentWidget();
    const int width = qMin(host->width() - 32, qMax(320, sizeHint().width()));
    const int height = sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - 24, width, height);
    raise();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QFrame::eventFilter(watched, event);
  }
  void mousePressEvent(QMouseEvent*) override { deleteLater(); }
};

}  // namespace

QFrame* showMessageBar(QWidget* context, const QString& text, const QColor& fill, std::chrono::milliseconds duration) {
  QWidget* window = context->window();
  for (QFrame* old : window->findChildren<QFrame*>(QString::fromLatin1(kMessageBarName), Qt::FindDirectChildrenOnly)) {
    old->deleteLater();
  }
  auto* bar = new MessageBarFrame(window);
  bar->setObjectName(QString::fromLatin1(kMessageBarName));
  setStyleRole(bar, StyleRole::messageBar);
  if (fill.isValid()) {
    bar->setStyleSheet(QStringLiteral("QFrame#messageBar { background: %1; }").arg(cssColor(fill)));
  }
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(16, 12, 16, 12);
  auto* label = new QLabel(text, bar);
  label->setObjectName(QStringLiteral("messageBarText"));
  label->setTextFormat(Qt::PlainText);  // messages can carry error texts from outside
  label->setWordWrap(true);
  label->setAccessibleName(text);
  layout->addWidget(label);
  bar->place();
  bar->show();
  QTimer::singleShot(duration, bar, [bar = QPointer<QFrame>(bar)] {
    if (bar) bar->deleteLater();
  });
  return bar;
}

}  // namespace brumelo
