#include "features/dashboard/presentation/dashboard_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

QString currentLook() {
  return (AppColors::of().isDark() ? QStringLiteral("dark:") : QStringLiteral("light:")) +
         AppTheme::fontFamilies().join(QLatin1Char(','));
}

}  // namespace

DashboardCard::DashboardCard(const QString& title, const QString& icon, QWidget* parent)
    : QFrame(parent), title_(title), icon_(icon) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(20, 16, 20, 20);
  layout_->setSpacing(16);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  iconLabel_ = new QLabel(this);
  iconLabel_->setFixedSize(20, 20);
  titleLabel_ = makeDashboardLabel(title, 15, QFont::DemiBold, {}, this);
  titleLabel_->setObjectName(QStringLiteral("cardTitle"));
  header->addWidget(iconLabel_);
  header->addWidget(titleLabel_, 1);
  layout_->addLayout(header);
  setAccessibleName(title);
  paintHeader();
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
  iconLabel_->setPixmap(MaterialIcons::instance().pixmap(icon_, QColor::fromRgba(kDashboardTeal), 20));
  setDashboardLabelColor(titleLabel_, AppColors::of(this).textPrimary());
}

void DashboardCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppColors& colors = AppColors::of(this);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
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

QLabel* makeDashboardLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                           QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(AppTheme::font(pixelSize, weight));
  setDashboardLabelColor(label, color.isValid() ? color : AppColors::of(label).textPrimary());
  return label;
}

void setDashboardLabelColor(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
}

QWidget* makeDashboardSpinner(int diameter, int verticalMargin, QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setObjectName(QStringLiteral("panelSpinner"));
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, verticalMargin, 0, verticalMargin);
  layout->addWidget(new ProgressSpinner(diameter, diameter > 24 ? 3 : 2, holder), 0, Qt::AlignCenter);
  return holder;
}

}  // namespace brumelo
