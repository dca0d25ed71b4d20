#include "features/data_transfer/presentation/data_tile.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/material_icons.h"

namespace brumelo {

DataTile::DataTile(const QString& icon, const QString& title, const QString& subtitle, const QColor& accent,
                   QWidget* parent)
    : QPushButton(parent), title_(new QLabel(title, this)), subtitle_(new QLabel(subtitle, this)) {
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(title);
  setToolTip(title);
  setAccessibleDescription(subtitle);
  setStyleSheet(
      QStringLiteral("QPushButton { background: transparent; border: none; text-align: left; }"
                     "QPushButton:focus { background: rgba(128,128,128,40); border-radius: 12px; }"));
  const AppColors& colors = AppColors::of(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(14);
  auto* iconLabel = new QLabel(this);
  iconLabel->setPixmap(MaterialIcons::instance().pixmap(icon, accent.isValid() ? accent : colors.textSecondary(), 24));
  row->addWidget(iconLabel);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_->setFont(AppTheme::font(15, QFont::DemiBold));
  subtitle_->setFont(AppTheme::font(12));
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

void DataTile::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace brumelo
