/*
 * Builds the rail as one column and draws its tab rows by hand. The constructor makes one row for
 * each entry of desktopTabs(), and a click on a row only emits destinationSelected with its index.
 * The highlight moves when the owner calls setSelectedIndex, which marks the matching row as
 * chosen. setExtended passes the wide or narrow form on to the rows, and their paintEvent picks
 * geometry and colours from that form, the chosen mark, hover and focus.
 */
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
#include "theme/theme_metrics.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

// The height is the same in both forms, so a row keeps its height when the rail is extended or
// made compact.
constexpr int kDestinationHeight = Metrics::touchTarget;
constexpr int kIconSize = Metrics::icon;
// The application mark's square and its corner.
constexpr int kMarkSize = 28;
constexpr int kMarkRadius = 7;
// The compact rail's destination: the pill behind the icon, and the width it asks for.
constexpr QSizeF kCompactPill(56, 32);
// The extended row: the icon's inset, and the gap after it before the label.
constexpr int kRailRowInset = Metrics::spaceL;
// The inset, icon size and this gap are added up both in sizeHint and in paintEvent. Change the
// sum in both places, or the label is measured for one position and drawn at another.
constexpr int kRailLabelGap = Metrics::spaceM;

// The application mark: a 28 by 28 rounded square in the primary colour with the wallet glyph.
class AppMark : public QWidget {
  Q_OBJECT
 public:
  explicit AppMark(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appMark"));
    setFixedSize(kMarkSize, kMarkSize);
  }

 protected:
  // The colour is read from the active theme at each paint, so nothing here has to be refreshed
  // after a theme change except by a repaint.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kMarkRadius, kMarkRadius);
    painter.fillPath(path, AppTheme::active().colorScheme().primary);
    MaterialIcons::instance().paint(painter, QRectF(rect()), QStringLiteral("account_balance_wallet"), Qt::white,
                                    Metrics::iconSmall);
  }
};

// The glyph of `name` drawn as its outline only: the unselected form of a destination's icon.
void paintOutlinedIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, qreal size) {
  // Turns the glyph into a path and strokes it without filling. A path needs the real font and a
  // known code point, so both are checked first.
  const MaterialIcons& icons = MaterialIcons::instance();
  const auto glyph = icons.isAvailable() ? icons.codepoint(name) : std::nullopt;
  // Without the icon font, or for a name it does not know, the ordinary painter takes over and the
  // icon is not outlined.
  if (!glyph) {
    icons.paint(painter, rect, name, color, size);
    return;
  }
  // A code point above U+FFFF needs two UTF-16 units, so the text is built from UCS-4 and not from
  // a single QChar.
  const char32_t ucs4[] = {*glyph};
  const QString text = QString::fromUcs4(ucs4, 1);
  const QFont font = icons.font(size);
  const QFontMetricsF metrics(font);
  // Placed as a centred drawText would place the filled glyph.
  const QPointF baseline(rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2,
                         rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent());
  QPainterPath path;
  path.addText(baseline, font, text);
  // The caller goes on painting with the same painter, so the pen and the empty brush must not
  // leak out of here.
  painter.save();
  // The pen is centred on the outline: 1.3 wide, it reaches 0.65 to either side of the glyph's
  // edge.
  painter.setPen(QPen(color, 1.3));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  painter.restore();
}

}  // namespace

RailDestination::RailDestination(const QString& label, const QString& icon, QWidget* parent)
    : ClickCard(label, parent), icon_(icon) {
  // The label is kept as the button's text, which sizeHint, the tooltip and paintEvent all read
  // back through text().
  setText(label);
  // A page tab to a screen reader: its action switches the page, and only the shown one reads as
  // selected.
  setChoice(Choice::pageTab);
  setCursor(Qt::PointingHandCursor);
  setFont(AppTheme::font(Metrics::textBody, QFont::Medium));
  setFixedHeight(kDestinationHeight);
  // Makes Qt repaint the row when the pointer enters or leaves; paintEvent asks underMouse() for
  // the hover fill, which would otherwise go stale.
  setAttribute(Qt::WA_Hover);
}

// The tooltip stands in for the label while that is not drawn. The size hint depends on the form,
// so the layout is told before the repaint is requested.
void RailDestination::setExtended(bool extended) {
  extended_ = extended;
  setToolTip(extended ? QString() : text());
  updateGeometry();
  update();
}

// Compact, the hint is the pill's width of 56. Extended, it is inset, icon, gap, label width and a
// closing inset, so a label 70 wide adds exactly 70 to the fixed parts.
QSize RailDestination::sizeHint() const {
  if (!extended_) return QSize(static_cast<int>(kCompactPill.width()), kDestinationHeight);
  return QSize(kRailRowInset + kIconSize + kRailLabelGap + fontMetrics().horizontalAdvance(text()) + kRailRowInset,
               kDestinationHeight);
}

void RailDestination::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme& scheme = AppTheme::active().colorScheme();
  const AppColors& colors = AppColors::of(this);
  const bool selected = isChosen();
  // This colours the icon; the extended label has its own unselected colour further down.
  const QColor foreground = selected ? scheme.primary : colors.textSecondary();

  // The indicator: a pill behind the icon (compact) or the whole row (extended).
  const qreal inset = Metrics::spaceXs;
  // The compact pill is centred in whatever width the layout gives: in a row 60 wide it starts at
  // (60 - 56) / 2 = 2 and ends at 58.
  QRectF pill = extended_
                    ? QRectF(rect()).adjusted(inset, inset, -inset, -inset)
                    : QRectF(QPointF((width() - kCompactPill.width()) / 2.0, (height() - kCompactPill.height()) / 2.0),
                             kCompactPill);
  // Selection wins over hover: a selected row keeps the 0.16 fill under the pointer, an unselected
  // one gets 0.06, and otherwise no fill is drawn.
  if (selected || underMouse()) {
    QColor fill = scheme.primary;
    fill.setAlphaF(selected ? 0.16 : 0.06);
    QPainterPath path;
    path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.fillPath(path, fill);
  }
  // The ring follows the pill's shape and is drawn even when the pill itself has no fill, so
  // keyboard focus shows on an unselected row.
  if (hasFocus()) paintFocusRing(painter, pill, pill.height() / 2);
  const QRectF iconRect = extended_
                              ? QRectF(kRailRowInset, (height() - kIconSize) / 2.0, kIconSize, kIconSize)
                              : QRectF((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
  if (selected || icon_ == QLatin1String("more_horiz")) {  // the dots look the same either way
    MaterialIcons::instance().paint(painter, iconRect, icon_, foreground, kIconSize);
  } else {
    paintOutlinedIcon(painter, iconRect, icon_, foreground, kIconSize);
  }
  if (!extended_) return;
  // A copy of the font carries the heavier weight. Setting it on the widget would alter
  // fontMetrics() and with it the size hint.
  QFont labelFont = font();
  labelFont.setWeight(selected ? QFont::DemiBold : QFont::Medium);
  painter.setFont(labelFont);
  painter.setPen(selected ? scheme.primary : colors.textPrimary());
  const int textLeft = kRailRowInset + kIconSize + kRailLabelGap;
  // The label gets what is left after the icon, less a small right margin. It is elided with the
  // metrics of the weight actually drawn, so a bold label is cut at the right place.
  const QRect textRect(textLeft, 0, width() - textLeft - Metrics::spaceS, height());
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, textRect.width()));
}

NavigationRail::NavigationRail(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("navigationRail"));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Metrics::spaceM, Metrics::spaceL, Metrics::spaceM, Metrics::spaceL);
  layout->setSpacing(Metrics::spaceXs);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(Metrics::spaceS, 0, 0, Metrics::spaceS);
  header->setSpacing(Metrics::spaceS);
  header->addWidget(new AppMark(this));
  productName_ = new QLabel(QStringLiteral("브루멜로"), this);
  productName_->setObjectName(QStringLiteral("productName"));
  productName_->setFont(AppTheme::font(Metrics::textTitleLarge, QFont::Bold));
  header->addWidget(productName_);
  header->addStretch();
  layout->addLayout(header);
  layout->addWidget(makeDivider(this));
  layout->addSpacing(Metrics::spaceS);

  // The position in desktopTabs() is the index that is emitted, the number in the object name and
  // the place in destinations_, so these agree by construction.
  for (int i = 0; i < kDesktopTabCount; ++i) {
    const DesktopTab& tab = desktopTabs()[static_cast<std::size_t>(i)];
    auto* destination = new RailDestination(tab.label(this), tab.icon, this);
    destination->setObjectName(QStringLiteral("railDestination%1").arg(i));
    // The selection follows the scaffold's state, which answers with setSelectedIndex.
    connect(destination, &QAbstractButton::clicked, this, [this, i] { emit destinationSelected(i); });
    destinations_ << destination;
    layout->addWidget(destination);
  }
  layout->addStretch();
  layout->addWidget(makeDivider(this));
  // Created without a parent; addLayout below hands it to the rail's layout. It starts empty and
  // is filled through addBottomWidget.
  bottom_ = new QVBoxLayout;
  bottom_->setSpacing(Metrics::spaceS);
  bottom_->setContentsMargins(0, Metrics::spaceS, 0, 0);
  layout->addLayout(bottom_);
  // Both calls need the finished rows and productName_, so they come last; the fields' initial
  // values alone would not reach the rows.
  setSelectedIndex(0);
  setExtended(true);
}

// The width is fixed at 240 or 80, so the surrounding layout cannot stretch the rail. Widgets in
// the bottom area are not told about the change; whoever added them has to switch their form.
void NavigationRail::setExtended(bool extended) {
  extended_ = extended;
  setFixedWidth(extended ? kExtendedWidth : kCompactWidth);
  productName_->setVisible(extended);
  for (RailDestination* destination : destinations_) destination->setExtended(extended);
}

// Marks row `index` and unmarks the others, without emitting destinationSelected, so the owner can
// call it in answer to that signal without a loop. An index outside the rows leaves none marked.
void NavigationRail::setSelectedIndex(int index) {
  selected_ = index;
  for (int i = 0; i < destinations_.size(); ++i) destinations_[i]->setChosen(i == index);
}

// The layout makes the widget a child of the rail. Centring keeps it at its own width instead of
// filling the column.
void NavigationRail::addBottomWidget(QWidget* widget) { bottom_->addWidget(widget, 0, Qt::AlignHCenter); }

}  // namespace brumelo

#include "navigation_rail.moc"

#include "moc_navigation_rail.cpp"
