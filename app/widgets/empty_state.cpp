/*
 * Stacks an icon, a title and an optional hint in a centred column. The constructor builds the
 * labels and draws the icon once; changeEvent later sends a palette change back through paintIcon,
 * which combines the stored icon name with the colour of the moment.
 */
#include "widgets/empty_state.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

QLabel* centredText(const QString& text, StyleRole role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Without this, QLabel guesses the format and could read markup characters in the text as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  setStyleRole(label, role);
  return label;
}

}  // namespace

EmptyState::EmptyState(const QString& icon, const QString& title, const QString& hint, QWidget* parent)
    : QWidget(parent), iconName_(icon) {
  setObjectName(QStringLiteral("emptyState"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceL);
  layout->setSpacing(Metrics::spaceS);
  // This stretch and the one at the end share the spare height equally, which keeps the group in
  // the vertical middle.
  layout->addStretch();
  icon_ = new QLabel(this);
  icon_->setObjectName(QStringLiteral("emptyIcon"));
  icon_->setAlignment(Qt::AlignCenter);
  paintIcon();
  layout->addWidget(icon_);
  title_ = centredText(title, StyleRole::emptyTitle, this);
  title_->setObjectName(QStringLiteral("emptyText"));
  layout->addWidget(title_);
  if (!hint.isEmpty()) {
    hint_ = centredText(hint, StyleRole::captionText, this);
    hint_->setObjectName(QStringLiteral("emptyHint"));
    layout->addWidget(hint_);
  }
  layout->addStretch();
}

// The colour is part of the pixmap, so a new colour takes a new pixmap; icon_ must exist before
// this runs.
void EmptyState::paintIcon() {
  icon_->setPixmap(MaterialIcons::instance().pixmap(iconName_, AppColors::of(this).textSecondary(), Metrics::iconHero,
                                                    devicePixelRatioF()));
}

void EmptyState::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A theme switched while the state is shown arrives as a new palette; the texts follow the
  // theme's sheet by themselves, the drawn icon is painted again.
  if (event->type() == QEvent::PaletteChange) paintIcon();
}

}  // namespace brumelo

#include "moc_empty_state.cpp"
