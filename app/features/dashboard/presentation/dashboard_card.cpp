#include "features/dashboard/presentation/dashboard_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

constexpr int kCardHeaderIcon = 20;

QString currentLook() {
  return (AppColors::of().isDark() ? QStringLiteral("dark:") : QStringLiteral("light:")) +
         AppTheme::fontFamilies().join(QLatin1Char(','));
}

}  // namespace

DashboardCard::DashboardCard(const QString& title, const QString& icon, QWidget* parent)
    : QFrame(parent), title_(title), icon_(icon) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(Metrics::spaceXl, Metrics::spaceL, Metrics::spaceXl, Metrics::spaceXl);
  layout_->setSpacing(Metrics::spaceL);
  auto* header = new QHBoxLayout;
  header->setSpacing(Metrics::spaceS);
  iconLabel_ = new QLabel(this);
  iconLabel_->setFixedSize(kCardHeaderIcon, kCardHeaderIcon);
  titleLabel_ = makeDashboardLabel(title, Metrics::textBodyLarge, QFont::DemiBold, {}, this);
  titleLabel_->setObjectName(QStringLiteral("cardTitle"));
  header->addWidget(iconLabel_);
  header->addWidget(titleLabel_, 1);
  layout_->addLayout(header);
  setAccessibleName(title);
  paintHeader();
}

DashboardCard::~DashboardCard() {
  for (const auto& stop : stopListening_) stop();
}

void DashboardCard::setContent(QWidget* content) {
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

void DashboardCard::paintHeader() {
  drawnLook_ = currentLook();
  iconLabel_->setPixmap(MaterialIcons::instance().pixmap(icon_, QColor::fromRgba(kDashboardTeal), kCardHeaderIcon));
}

void DashboardCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppColors& colors = AppColors::of(this);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::radiusMedium, Metrics::radiusMedium);
  painter.fillPath(path, colors.cardBackground());
  painter.setPen(QPen(colors.panelBorder(), 1));
  painter.drawPath(path);
}

void DashboardCard::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return;
  if (currentLook() == drawnLook_) return;
  paintHeader();
  restyle();
}

QLabel* makeDashboardLabel(const QString& text, int pixelSize, QFont::Weight weight, DashboardTextColor color,
                           QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(AppTheme::font(pixelSize, weight));
  switch (color.kind) {
    case DashboardTextColor::Kind::primary:
      break;  // the palette's text colour
    case DashboardTextColor::Kind::secondary:
      setStyleRole(label, StyleRole::secondaryText);
      break;
    case DashboardTextColor::Kind::custom: {
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, color.color);
      label->setPalette(palette);
      break;
    }
  }
  return label;
}

QWidget* makeDashboardSpinner(int diameter, int verticalMargin, QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setObjectName(QStringLiteral("panelSpinner"));
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, verticalMargin, 0, verticalMargin);
  layout->addWidget(new ProgressSpinner(diameter, diameter > Metrics::icon ? 3 : 2, holder), 0, Qt::AlignCenter);
  return holder;
}

ColorDot::ColorDot(const QColor& color, int diameter, QWidget* parent) : QWidget(parent), color_(color) {
  setFixedSize(diameter, diameter);
}

void ColorDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color_);
  painter.drawEllipse(rect());
}

}  // namespace brumelo
