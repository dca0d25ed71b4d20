#include "features/data_transfer/presentation/data_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {

DataTile::DataTile(const QString& icon, const QString& title, const QString& subtitle, const QColor& accent,
                   QWidget* parent)
    : ClickCard(title, parent), title_(new QLabel(title, this)), subtitle_(new QLabel(subtitle, this)) {
  setToolTip(title);
  setAccessibleDescription(subtitle);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const AppColors& colors = AppColors::of(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  row->setSpacing(14);
  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(
      MaterialIcons::instance().pixmap(icon, accent.isValid() ? accent : colors.textSecondary(), Metrics::icon));
  row->addWidget(iconLabel);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_->setFont(AppTheme::font(Metrics::textBodyLarge, QFont::DemiBold));
  subtitle_->setFont(AppTheme::font(Metrics::textCaption));
  const QColor titleColor = accent.isValid() ? accent : colors.textPrimary();
  const QColor subtitleColor = accent.isValid() ? accent : colors.textSecondary();
  // A tile waiting for a running operation reads as unavailable, not only as unresponsive.
  const auto tileTextStyle = [](const QColor& color) {
    QColor faded = color;
    faded.setAlphaF(0.45);
    return QStringLiteral("QLabel { color: %1; } QLabel:disabled { color: %2; }")
        .arg(color.name(), faded.name(QColor::HexArgb));
  };
  title_->setStyleSheet(tileTextStyle(titleColor));
  subtitle_->setStyleSheet(tileTextStyle(subtitleColor));
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  auto* chevron = new QLabel(this);
  chevron->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("chevron_right"), colors.textSecondary(), 20));
  row->addWidget(chevron);
  for (QLabel* label : {iconLabel, title_, subtitle_, chevron}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize DataTile::sizeHint() const {
  const QSize content = layout()->sizeHint();
  return {content.width(), std::max(content.height(), 64)};
}

}  // namespace brumelo
