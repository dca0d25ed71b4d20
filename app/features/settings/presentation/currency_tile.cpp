/*
 * Lays out a currency's flag, texts and check mark on a clickable card and draws its chosen state.
 * The constructor builds the parts and ends with setSelected(), which from then on sets the
 * border, mark and fill together. Fill changes either happen at once or run through tint_, whose
 * steps are passed to setFill().
 */
#include "features/settings/presentation/currency_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "features/settings/presentation/settings_page.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"

namespace brumelo {

namespace {

constexpr int kFlagSize = 28;
constexpr int kTintMs = 200;

}  // namespace

CurrencyTile::CurrencyTile(const QString& flag, const QString& code, const QString& label, QWidget* parent)
    : ClickCard(code + QStringLiteral(", ") + label, parent), code_(code) {
  setToolTip(label);
  setObjectName(QStringLiteral("currencyTile") + code);
  setChoice(Choice::option);  // the chosen currency reads as checked
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  row->setSpacing(Metrics::spaceL);
  QLabel* flagLabel = plainText(flag, this);
  QFont flagFont = flagLabel->font();
  // The flag is an emoji, so its label asks for an emoji font by name instead of the text font.
  flagFont.setFamilies({QStringLiteral("Noto Color Emoji")});
  flagFont.setPixelSize(kFlagSize);
  flagLabel->setFont(flagFont);
  row->addWidget(flagLabel);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* codeLabel = plainText(code, this);
  codeLabel->setFont(AppTheme::font(Metrics::textBody, QFont::Bold));
  texts->addWidget(codeLabel);
  QLabel* name = plainText(label, this);
  setStyleRole(name, StyleRole::captionText);
  name->setWordWrap(true);
  texts->addWidget(name);
  row->addLayout(texts, 1);
  check_ = new QLabel(this);
  // The mark keeps its room when it is hidden, so the texts never move.
  check_->setFixedWidth(Metrics::icon);
  QSizePolicy keepRoom = check_->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  check_->setSizePolicy(keepRoom);
  row->addWidget(check_);
  tint_.setDuration(kTintMs);
  connect(&tint_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setFill(value.value<QColor>()); });
  // Gives the new tile its unchosen look without animation. It must come after check_ is created,
  // because setSelected() uses it.
  setSelected(false, false);
}

void CurrencyTile::paintEvent(QPaintEvent* event) {
  ClickCard::paintEvent(event);
  if (!selected_ || !hasFocus()) return;
  QPainter painter(this);
  // With a ring width of 2 the inset is 4 on each side and the corner radius shrinks by 2, so the
  // second ring sits inside the border.
  const qreal inset = 2 * Metrics::focusRingWidth;
  paintFocusRing(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Metrics::radiusMedium - inset / 2);
}

void CurrencyTile::setSelected(bool selected, bool animate) {
  selected_ = selected;
  setChosen(selected);
  // The colours are read from the palette and theme at each call, not stored.
  const QColor primary = palette().color(QPalette::Highlight);
  QColor tint = primary;
  tint.setAlphaF(0.1);
  const QColor target = selected ? tint : AppColors::of(this).panelBackground();
  setBorder(selected ? primary : QColor(Qt::transparent), 2);
  check_->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("check_circle"), primary, Metrics::icon));
  check_->setVisible(selected);
  // A tint still running would overwrite the fill set below, so it is stopped first.
  tint_.stop();
  if (!animate) {
    setFill(target);
    return;
  }
  // Starting from the fill shown now lets a tile that is switched midway turn back without a jump
  // in colour.
  tint_.setStartValue(fill());
  tint_.setEndValue(target);
  tint_.start();
}

}  // namespace brumelo

#include "moc_currency_tile.cpp"
