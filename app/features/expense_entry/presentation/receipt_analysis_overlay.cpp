/*
 * Shows a tinted layer with a dashed border, holding an icon or a spinner above a message. The
 * constructor builds the children once and hides the layer; showFor then switches between them,
 * and paintEvent draws the background. No geometry is set here, so the owner has to size the layer
 * to the form.
 */
#include "features/expense_entry/presentation/receipt_analysis_overlay.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"

namespace brumelo {

ReceiptAnalysisOverlay::ReceiptAnalysisOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("receiptAnalysisOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const QColor accent = AppTheme::active().colorScheme().primary;
  auto* column = new QVBoxLayout(this);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(Metrics::spaceL);
  icon_ = new QLabel(this);
  icon_->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("upload_file"), accent, Metrics::iconHero, devicePixelRatioF()));
  column->addWidget(icon_, 0, Qt::AlignHCenter);
  spinner_ = new ProgressSpinner(Metrics::iconLarge, 4, this);
  spinner_->setColor(accent);
  column->addWidget(spinner_, 0, Qt::AlignHCenter);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("receiptOverlayText"));
  text_->setAlignment(Qt::AlignHCenter);
  text_->setWordWrap(true);
  QFont font = text_->font();
  font.setPixelSize(Metrics::textTitle);
  font.setWeight(QFont::DemiBold);
  text_->setFont(font);
  QPalette palette = text_->palette();
  palette.setColor(QPalette::WindowText, accent);
  text_->setPalette(palette);
  column->addWidget(text_);
  // A child made before its parent is shown would appear along with it; hiding it explicitly keeps
  // it away until showFor.
  hide();
}

// With both flags false the layer hides, yet the text is still set, so text() then gives the drop
// prompt.
void ReceiptAnalysisOverlay::showFor(bool dragging, bool analyzing) {
  // These two texts exist in Korean only.
  text_->setText(analyzing ? QStringLiteral("영수증 분석 중...")
                           : QStringLiteral("영수증을 놓으면 자동으로 분석합니다"));
  // Must follow setText, so that screen readers get the new message.
  setAccessibleName(text_->text());
  icon_->setVisible(!analyzing);
  spinner_->setVisible(analyzing);
  setVisible(dragging || analyzing);
  // Lifts the layer above siblings that were created or raised after it.
  if (isVisible()) raise();
}

QString ReceiptAnalysisOverlay::text() const { return text_->text(); }

void ReceiptAnalysisOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = AppTheme::active().colorScheme().primary;
  QColor border = fill;
  fill.setAlphaF(0.12);
  border.setAlphaF(0.6);
  // The 2-pixel pen is centred on the path, so insetting by 1 keeps the whole line inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath path;
  path.addRoundedRect(box, Metrics::radiusLarge, Metrics::radiusLarge);
  // The form stays faintly visible under the message.
  QColor page = palette().color(QPalette::Window);
  page.setAlphaF(0.85);
  // The page colour goes first and the 12% tint on top; the other way round, the page colour would
  // cover most of the tint.
  painter.fillPath(path, page);
  painter.fillPath(path, fill);
  painter.setPen(QPen(border, 2, Qt::DashLine));
  painter.drawPath(path);
}

}  // namespace brumelo

#include "moc_receipt_analysis_overlay.cpp"
