/*
 * Keeps one label and a single-shot timer: showMessage replaces the text and the colours, brings
 * the frame to the front and starts the timer, whose timeout hides it again.
 */
#include "features/data_transfer/presentation/data_management_message_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "theme/style_role.h"

namespace brumelo {

DataManagementMessageBar::DataManagementMessageBar(QWidget* parent) : QFrame(parent), label_(new QLabel(this)) {
  setObjectName(QStringLiteral("dataMessageBar"));
  setStyleRole(this, StyleRole::messageBar);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  label_->setWordWrap(true);
  label_->setObjectName(QStringLiteral("dataMessageText"));
  layout->addWidget(label_);
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
  hide();
}

void DataManagementMessageBar::showMessage(const QString& text, Kind kind) {
  kind_ = kind;
  label_->setText(text);
  switch (kind) {
    case Kind::info:
      // Clears the colours an earlier error or success set, so the style role applies again.
      setStyleSheet(QString());
      break;
    case Kind::error:
      setStyleSheet(QStringLiteral("QFrame#dataMessageBar { background: #EF4444; } QLabel { color: white; }"));
      break;
    case Kind::success:
      setStyleSheet(QStringLiteral("QFrame#dataMessageBar { background: #22C55E; } QLabel { color: white; }"));
      break;
  }
  show();
  raise();
  // Restarts a countdown already running, so a second message gets its full four seconds.
  hideTimer_.start(kShowMilliseconds);
}

// Empty while the bar or a window above it is hidden, although the label keeps its last text.
QString DataManagementMessageBar::text() const { return isVisible() ? label_->text() : QString(); }

}  // namespace brumelo
