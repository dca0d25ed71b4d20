/*
 * Lays out a header row above one replaceable content widget and paints the rounded background
 * itself. The icon's pixmap and the title's palette hold their colours, so paintHeader() sets them
 * at construction and again when look_ reports another look. Background and border colours are
 * asked for at every paint. Subclasses redraw their content in restyle(), which runs after the
 * header is done.
 */
#include "widgets/panel_card.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <utility>

#include "core/router/focus_return.h"
#include "theme/app_colors.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/plain_label.h"

namespace brumelo {
namespace {

constexpr QRgb kPanelAccent = 0xFF00B4B4;

}  // namespace

PanelCard::PanelCard(const QString& title, const QString& icon, const PanelCardStyle& style, QWidget* parent)
    : QFrame(parent), icon_(icon), style_(style) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(Metrics::spaceXl, style_.topMargin, Metrics::spaceXl, Metrics::spaceXl);
  layout_->setSpacing(Metrics::spaceL);
  header_ = new QHBoxLayout;
  header_->setSpacing(Metrics::spaceS);
  iconLabel_ = new QLabel(this);
  iconLabel_->setFixedSize(style_.iconSize, style_.iconSize);
  titleLabel_ = makePlainLabel(title, Metrics::textBodyLarge, QFont::DemiBold, {}, this);
  titleLabel_->setObjectName(QStringLiteral("cardTitle"));
  header_->addWidget(iconLabel_);
  header_->addWidget(titleLabel_, 1);
  layout_->addLayout(header_);
  setAccessibleName(title);
  paintHeader();
}

void PanelCard::setTitle(const QString& title) {
  titleLabel_->setText(title);
  setAccessibleName(title);
}

QString PanelCard::title() const { return titleLabel_->text(); }

void PanelCard::setTrailing(QWidget* trailing) { header_->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter); }

void PanelCard::setContent(QWidget* content) {
  // A panel read again shows its loading view, then new rows: the focus stays on the row it was on.
  const FocusKeeper keep(this);
  // The new content is added and shown while the old is still visible, so the focus has somewhere
  // to go. Null just removes the old content.
  QWidget* previous = std::exchange(content_, content);
  if (content_) {
    layout_->addWidget(content_);
    content_->show();
  }
  if (previous) {
    // Taken off the old content before it hides: Qt would pass it on down the page.
    const QWidget* focus = QApplication::focusWidget();
    if (content_ && focus && previous->isAncestorOf(focus)) content_->setFocus(Qt::OtherFocusReason);
    layout_->removeWidget(previous);
    previous->hide();
    // Deletion waits for the event loop, so a signal handler of the old content can still return
    // into it.
    previous->deleteLater();
  }
}

void PanelCard::paintHeader() {
  iconLabel_->setPixmap(MaterialIcons::instance().pixmap(icon_, QColor::fromRgba(kPanelAccent), style_.iconSize));
  if (style_.titleColor) setLabelColor(titleLabel_, style_.titleColor());
}

void PanelCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Moved in by half a pixel, the 1-pixel border fills whole pixels and isn't cut at the widget's
  // edge.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::radiusMedium, Metrics::radiusMedium);
  painter.fillPath(path, AppColors::of(this).cardBackground());
  // Every style must set border, which is called unchecked here; titleColor may be null.
  painter.setPen(QPen(style_.border(), 1));
  painter.drawPath(path);
}

void PanelCard::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // Asking also stores the new look, so a second call for the same event would return false.
  if (!look_.changedBy(event)) return;
  paintHeader();
  restyle();
}

}  // namespace brumelo

#include "moc_panel_card.cpp"
