/*
 * Lays out a row of icon, stacked title and subtitle, and a chevron over the whole card, with
 * colours picked once from the tone. The labels are for display alone: the card beneath them takes
 * the clicks, and sizeHint together with the fixed vertical policy sets the height.
 */
#include "features/data_transfer/presentation/data_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

// A tile is at least this tall, so one with a short subtitle lines up with the others.
constexpr int kMinTileHeight = 64;
constexpr int kTileChevron = 20;

}  // namespace

DataTile::DataTile(const QString& icon, const QString& title, const QString& subtitle, Tone tone, QWidget* parent)
    : ClickCard(title, parent), title_(new QLabel(title, this)), subtitle_(new QLabel(subtitle, this)) {
  setToolTip(title);
  setAccessibleDescription(subtitle);
  // Fixed makes the height of sizeHint binding, while the width grows with the space around the
  // tile.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  const AppColors& colors = AppColors::of(this);
  const bool danger = tone == Tone::danger;
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  row->setSpacing(Metrics::spaceM);
  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(MaterialIcons::instance().pixmap(
      icon, danger ? AppTheme::active().colorScheme().error : colors.textSecondary(), Metrics::icon));
  row->addWidget(iconLabel);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(Metrics::spaceXxs);
  title_->setFont(AppTheme::font(Metrics::textBodyLarge, QFont::DemiBold));
  subtitle_->setFont(AppTheme::font(Metrics::textCaption));
  // The plain title takes the text colour of the palette, which fades by itself when disabled.
  if (danger) setStyleRole(title_, StyleRole::errorLabel);
  setStyleRole(subtitle_, danger ? StyleRole::errorLabel : StyleRole::secondaryText);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  auto* chevron = new QLabel(this);
  chevron->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("chevron_right"), colors.textSecondary(), kTileChevron));
  row->addWidget(chevron);
  // Lets mouse events pass through the labels to the card; a label would otherwise be the widget
  // under the pointer.
  for (QLabel* label : {iconLabel, title_, subtitle_, chevron}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The greater height counts: content 50 pixels high gives 64, content of 72 stays 72, so a large
// font gets the room it needs.
QSize DataTile::sizeHint() const {
  const QSize content = layout()->sizeHint();
  return {content.width(), std::max(content.height(), kMinTileHeight)};
}

}  // namespace brumelo

#include "moc_data_tile.cpp"
