#include "features/statistics/presentation/stats_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "features/statistics/presentation/stats_palette.h"
#include "theme/app_colors.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

constexpr int kCardTitleIcon = 18;
constexpr int kCardSpinner = 28;

}  // namespace

StatsCard::StatsCard(const QString& title, const QString& icon, QWidget* parent) : QFrame(parent), icon_(icon) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl, Metrics::spaceXl);
  layout_->setSpacing(Metrics::spaceL);
  header_ = new QHBoxLayout;
  header_->setSpacing(Metrics::spaceS);
  iconLabel_ = new QLabel(this);
  iconLabel_->setFixedSize(kCardTitleIcon, kCardTitleIcon);
  titleLabel_ = makeStatsLabel(title, Metrics::textBodyLarge, QFont::DemiBold, {}, this);
  titleLabel_->setObjectName(QStringLiteral("cardTitle"));
  header_->addWidget(iconLabel_);
  header_->addWidget(titleLabel_, 1);
  layout_->addLayout(header_);
  setAccessibleName(title);
  paintIcon();
}

void StatsCard::setTitle(const QString& title) {
  titleLabel_->setText(title);
  setAccessibleName(title);
}

QString StatsCard::title() const { return titleLabel_->text(); }

void StatsCard::setTrailing(QWidget* trailing) { header_->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter); }

void StatsCard::setContent(QWidget* content) {
  if (content_) {
    layout_->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  if (content_) {
    layout_->addWidget(content_);
    content_->show();
  }
}

QWidget* StatsCard::makeMessage(const QString& text, int height) {
  QLabel* label = makeStatsLabel(text, Metrics::textSmall, QFont::Normal, StatsPalette::of(this).textSecondary, this);
  label->setObjectName(QStringLiteral("panelMessage"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setMinimumHeight(height);
  return label;
}

QWidget* StatsCard::makeLoading(int height) {
  auto* holder = new QWidget(this);
  holder->setObjectName(QStringLiteral("panelLoading"));
  holder->setMinimumHeight(height);
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* spinner = new ProgressSpinner(kCardSpinner, 3, holder);
  spinner->setColor(StatsPalette::of(this).accent);
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  return holder;
}

void StatsCard::paintIcon() {
  drawnDark_ = AppColors::of(this).isDark();
  iconLabel_->setPixmap(MaterialIcons::instance().pixmap(icon_, StatsPalette::of(this).accent, kCardTitleIcon));
  QPalette palette = titleLabel_->palette();
  palette.setColor(QPalette::WindowText, StatsPalette::of(this).textPrimary);
  titleLabel_->setPalette(palette);
}

void StatsCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::radiusMedium, Metrics::radiusMedium);
  painter.fillPath(path, AppColors::of(this).cardBackground());
  painter.setPen(QPen(withOpacity(StatsPalette::of(this).border, 0.5), 1));
  painter.drawPath(path);
}

void StatsCard::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return;
  if (AppColors::of(this).isDark() == drawnDark_) return;
  paintIcon();
  restyle();
}

}  // namespace brumelo
