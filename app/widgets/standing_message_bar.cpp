/*
 * Lays one wrapping label in a frame whose fill follows the kind of message: the plain kind keeps
 * the look of its style role, the others get a fill of their own.
 */
#include "widgets/standing_message_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"

namespace brumelo {

StandingMessageBar::StandingMessageBar(const QString& text, MessageBar::Kind kind, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("standingMessageBar"));
  setStyleRole(this, StyleRole::messageBar);
  if (kind != MessageBar::Kind::plain) {
    const QColor fill =
        kind == MessageBar::Kind::success ? AppColors::of().success() : AppTheme::active().colorScheme().error;
    // The selector names this object because QLabel is a QFrame as well; a bare QFrame rule would
    // paint the label too.
    setStyleSheet(QStringLiteral("QFrame#standingMessageBar { background: %1; }").arg(cssColor(fill)));
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  label_ = new QLabel(text, this);
  label_->setObjectName(QStringLiteral("standingMessageText"));
  // Markup characters in the message show as they are written.
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  layout->addWidget(label_);
  setAccessibleName(text);
}

QString StandingMessageBar::text() const { return label_->text(); }

}  // namespace brumelo

#include "moc_standing_message_bar.cpp"
