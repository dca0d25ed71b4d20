#include "widgets/page_chrome.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {

QPushButton* makeIconButton(const QString& icon, const QColor& color, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setIcon(MaterialIcons::instance().icon(icon, color, 24));
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(40, 40);
  button->setToolTip(name);
  button->setAccessibleName(name);
  setStyleRole(button, StyleRole::textButton);
  return button;
}

PageAppBar makeAppBar(QWidget* page, const QString& leadingIcon, const QString& leadingName,
                      const QString& leadingTooltip, const QString& title, std::function<void()> onLeading) {
  auto* bar = new QFrame(page);
  setStyleRole(bar, StyleRole::appBar);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(8, 8, 16, 8);
  QPushButton* leading = nullptr;
  if (onLeading) {
    leading = makeIconButton(leadingIcon, AppColors::of(page).textPrimary(), leadingTooltip, bar);
    leading->setObjectName(leadingName);
    QObject::connect(leading, &QPushButton::clicked, page, [onLeading = std::move(onLeading)] { onLeading(); });
    layout->addWidget(leading);
  }
  auto* label = new QLabel(title, bar);
  setStyleRole(label, StyleRole::appBarTitle);
  layout->addWidget(label, 1);
  return {bar, layout, leading, label};
}

QWidget* makeBusyView(QWidget* parent) {
  auto* view = new QWidget(parent);
  auto* layout = new QVBoxLayout(view);
  layout->addWidget(new ProgressSpinner(36, 4, view), 0, Qt::AlignCenter);
  return view;
}

PageErrorView makeErrorView(QWidget* parent) {
  const QColor error = AppTheme::active().colorScheme().error;
  auto* view = new QWidget(parent);
  auto* layout = new QVBoxLayout(view);
  layout->addStretch();
  auto* icon = new QLabel(view);
  icon->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("error_outline"), error, 64, view->devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon);
  auto* message = new QLabel(view);
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  message->setAlignment(Qt::AlignCenter);
  message->setStyleSheet(QStringLiteral("font-size: 15px; color: %1;").arg(cssColor(error)));
  layout->addWidget(message);
  auto* retry = new QPushButton(tr3(parent, "다시 시도", "再試行", "Retry"), view);
  retry->setObjectName(QStringLiteral("retryButton"));
  // A tonal button: the primary colour as a faint fill under primary text.
  setStyleRole(retry, StyleRole::textButton);
  const QColor primary = AppTheme::active().colorScheme().primary;
  QColor tone = primary;
  tone.setAlphaF(0.15);
  QColor toneHover = primary;
  toneHover.setAlphaF(0.25);
  retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; padding: 8px 20px; }"
                                      " QPushButton:hover, QPushButton:focus { background: %3; }")
                           .arg(cssColor(tone), cssColor(primary), cssColor(toneHover)));
  layout->addWidget(retry, 0, Qt::AlignHCenter);
  layout->addStretch();
  return {view, message, retry};
}

}  // namespace brumelo
