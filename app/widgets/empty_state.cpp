#include "widgets/empty_state.h"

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
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  setStyleRole(label, role);
  return label;
}

}  // namespace

EmptyState::EmptyState(const QString& icon, const QString& title, const QString& hint, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("emptyState"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceL);
  layout->setSpacing(Metrics::spaceS);
  layout->addStretch();
  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(MaterialIcons::instance().pixmap(icon, AppColors::of(parent).textSecondary(), Metrics::iconHero,
                                                        devicePixelRatioF()));
  iconLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(iconLabel);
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

}  // namespace brumelo
