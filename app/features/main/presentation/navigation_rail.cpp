#include "features/main/presentation/navigation_rail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "features/main/presentation/desktop_tabs.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kDestinationHeight = 48;
constexpr int kIconSize = 24;

// The application mark: a 28 by 28 rounded square in the primary colour with the wallet glyph.
class AppMark : public QWidget {
  Q_OBJECT
 public:
  explicit AppMark(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appMark"));
    setFixedSize(28, 28);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(path, AppTheme::active().colorScheme().primary);
    MaterialIcons::instance().paint(painter, QRectF(rect()), QStringLiteral("account_balance_wallet"), Qt::white, 18);
  }
};

// The glyph of `name` drawn as its outline only: the unselected form of a destination's icon.
void paintOutlinedIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, qreal size) {
  const MaterialIcons& icons = MaterialIcons::instance();
  const auto glyph = icons.isAvailable() ? icons.codepoint(name) : std::nullopt;
  if (!glyph) {
    icons.paint(painter, rect, name, color, size);
    return;
  }
  const char32_t ucs4[] = {*glyph};
  const QString text = QString::fromUcs4(ucs4, 1);
  const QFont font = icons.font(size);
  const QFontMetricsF metrics(font);
  // Placed as a centred drawText would place the filled glyph.
  const QPointF baseline(rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2,
                         rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent());
  QPainterPath path;
  path.addText(baseline, font, text);
  painter.save();
  painter.setPen(QPen(color, 1.3));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  painter.restore();
}

}  // namespace

RailDestination::RailDestination(const QString& label, const QString& icon, QWidget* parent)
    : ClickCard(label, parent), icon_(icon) {
  setText(label);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFont(AppTheme::font(14, QFont::Medium));
  setFixedHeight(kDestinationHeight);
  setAttribute(Qt::WA_Hover);
}

void RailDestination::setExtended(bool extended) {
  extended_ = extended;
  setToolTip(extended ? QString() : text());
  updateGeometry();
  update();
}

QSize RailDestination::sizeHint() const {
  if (!extended_) return QSize(56, kDestinationHeight);
  return QSize(16 + kIconSize + 12 + fontMetrics().horizontalAdvance(text()) + 16, kDestinationHeight);
}

void RailDestination::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme& scheme = AppTheme::active().colorScheme();
  const AppColors& colors = AppColors::of(this);
  const bool selected = isChecked();
  const QColor foreground = selected ? scheme.primary : colors.textSecondary();

  // The indicator: a pill behind the icon (compact) or the whole row (extended).
  QRectF pill =
      extended_ ? QRectF(rect()).adjusted(4, 4, -4, -4) : QRectF((width() - 56) / 2.0, (height() - 32) / 2.0, 56, 32);
  if (selected || underMouse()) {
    QColor fill = scheme.primary;
    fill.setAlphaF(selected ? 0.16 : 0.06);
    QPainterPath path;
    path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.fillPath(path, fill);
  }
  if (hasFocus()) paintFocusRing(painter, pill, pill.height() / 2);
  const QRectF iconRect = extended_
                              ? QRectF(16, (height() - kIconSize) / 2.0, kIconSize, kIconSize)
                              : QRectF((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
  if (selected || icon_ == QLatin1String("more_horiz")) {  // the dots look the same either way
    MaterialIcons::instance().paint(painter, iconRect, icon_, foreground, kIconSize);
  } else {
    paintOutlinedIcon(painter, iconRect, icon_, foreground, kIconSize);
  }
  if (!extended_) return;
  QFont labelFont = font();
  labelFont.setWeight(selected ? QFont::DemiBold : QFont::Medium);
  painter.setFont(labelFont);
  painter.setPen(selected ? scheme.primary : colors.textPrimary());
  const QRect textRect(16 + kIconSize + 12, 0, width() - (16 + kIconSize + 12) - 8, height());
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, textRect.width()));
}

NavigationRail::NavigationRail(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("navigationRail"));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 16, 12, 16);
  layout->setSpacing(4);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(8, 0, 0, 8);
  header->setSpacing(10);
  header->addWidget(new AppMark(this));
  productName_ = new QLabel(QStringLiteral("브루멜로"), this);
  productName_->setObjectName(QStringLiteral("productName"));
  productName_->setFont(AppTheme::font(18, QFont::Bold));
  header->addWidget(productName_);
  header->addStretch();
  layout->addLayout(header);
  layout->addWidget(makeDivider(this));
  layout->addSpacing(8);

  for (int i = 0; i < kDesktopTabCount; ++i) {
    const DesktopTab& tab = desktopTabs()[static_cast<std::size_t>(i)];
    auto* destination = new RailDestination(tab.label(this), tab.icon, this);
    destination->setObjectName(QStringLiteral("railDestination%1").arg(i));
    connect(destination, &QAbstractButton::clicked, this, [this, i] {
      destinations_[i]->setChecked(i == selected_);  // the selection follows the scaffold's state
      emit destinationSelected(i);
    });
    destinations_ << destination;
    layout->addWidget(destination);
  }
  layout->addStretch();
  layout->addWidget(makeDivider(this));
  bottom_ = new QVBoxLayout;
  bottom_->setSpacing(8);
  bottom_->setContentsMargins(0, 8, 0, 0);
  layout->addLayout(bottom_);
  setSelectedIndex(0);
  setExtended(true);
}

void NavigationRail::setExtended(bool extended) {
  extended_ = extended;
  setFixedWidth(extended ? kExtendedWidth : kCompactWidth);
  productName_->setVisible(extended);
  for (RailDestination* destination : destinations_) destination->setExtended(extended);
}

void NavigationRail::setSelectedIndex(int index) {
  selected_ = index;
  for (int i = 0; i < destinations_.size(); ++i) destinations_[i]->setChecked(i == index);
}

void NavigationRail::addBottomWidget(QWidget* widget) { bottom_->addWidget(widget, 0, Qt::AlignHCenter); }

}  // namespace brumelo

#include "navigation_rail.moc"
