/*
 * Builds a centred column of error icon, message and one button. The message starts empty and is
 * filled through setMessage, while a press of the button leaves as the actionRequested signal, so
 * the owner decides what runs; the view itself neither reloads nor hides.
 */
#include "widgets/error_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {

ErrorView::ErrorView(QWidget* parent, const QString& actionText)
    : QWidget(parent), icon_(new QLabel(this)), message_(new QLabel(this)) {
  setObjectName(QStringLiteral("errorView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceL);
  layout->setSpacing(Metrics::spaceM);
  layout->addStretch();
  icon_->setPixmap(MaterialIcons::instance().pixmap(
      QStringLiteral("error_outline"), AppTheme::active().colorScheme().error, Metrics::iconHero, devicePixelRatioF()));
  icon_->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon_);
  message_->setObjectName(QStringLiteral("errorViewText"));
  // A message holding characters such as < is shown as it stands instead of being taken for
  // markup.
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  setStyleRole(message_, StyleRole::errorText);
  layout->addWidget(message_);
  const QString text = actionText.isEmpty() ? tr3(parent, "다시 시도", "再試行", "Retry") : actionText;
  action_ = new QPushButton(text, this);
  action_->setObjectName(QStringLiteral("retryButton"));
  action_->setAccessibleName(text);
  setStyleRole(action_, StyleRole::tonalButton);
  action_->setAutoDefault(true);  // Enter on the focused button runs it, as Space does
  connect(action_, &QPushButton::clicked, this, &ErrorView::actionRequested);
  // The alignment keeps the button at its hinted width; without it the layout would stretch it
  // across the column.
  layout->addWidget(action_, 0, Qt::AlignHCenter);
  layout->addStretch();
}

// The accessible name changes together with the text, so a screen reader isn't left with an
// earlier message.
void ErrorView::setMessage(const QString& message) {
  message_->setText(message);
  message_->setAccessibleName(message);
}

QString ErrorView::message() const { return message_->text(); }

}  // namespace brumelo

#include "moc_error_view.cpp"
