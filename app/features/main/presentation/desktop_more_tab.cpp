/*
 * Lays out the launcher tab: a table of entries becomes a grid of painted cards, with two text
 * links under it. The constructor builds the fixed parts once and calls rebuild, which drops the
 * cards, makes those whose condition holds, and hands them to layOut for columns and tab order. A
 * resize across the width limit only lays out again, while showing the tab or setting the currency
 * flag rebuilds. Clicks go through open to the navigation callback.
 */
#include "features/main/presentation/desktop_more_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/router/focus_return.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

constexpr int kTileSize = 44;
constexpr int kEntryHeight = 88;
constexpr int kEntryMinWidth = 72;

// What must hold for an entry to appear; rebuild tests it against the quota callback and
// showCurrency_.
enum class Condition { always, usageQuota, currency };

struct MoreEntry {
  Texts label;
  QString icon;
  // Written as 0xAARRGGBB. Opaque black would be 0xFF000000, so plain 0 is free to mean that the
  // entry has no tint of its own.
  QRgb tint;  // 0: the application's primary colour
  QString location;
  Condition condition;
};

// The order here is the order on the grid. The list is built on the first call and kept for the
// later ones.
const QList<MoreEntry>& moreEntries() {
  static const QList<MoreEntry> entries{
      {{"예산 관리", "予算管理", "Budget Management"},
       "account_balance_wallet",
       0xFF4CAF50,
       "/settings/budget",
       Condition::always},
      {{"카테고리", "カテゴリー", "Category"}, "category", 0xFF2196F3, "/settings/category", Condition::always},
      {{"고정 지출", "固定費", "Fixed Expenses"}, "autorenew", 0xFF3F51B5, "/budget/fixed-expense", Condition::always},
      {{"데이터 관리", "データ管理", "Data Management"}, "folder", 0xFF795548, "/settings/data", Condition::always},
      {{"AI 분석", "AI分析", "AI Analysis"}, "analytics", 0xFF00BCD4, "/settings/usage", Condition::usageQuota},
      {{"계정 연동", "アカウント連携", "Account"}, "person", 0, "/settings/account", Condition::always},
      {{"통화 설정", "通貨設定", "Currency Settings"},
       "currency_exchange",
       0xFFFFC107,
       "/settings/currency",
       Condition::currency},
  };
  return entries;
}

const Texts kAppInfo{"앱 정보", "アプリ情報", "App Info"};
const Texts kHelp{"도움말", "ヘルプ", "Help"};

}  // namespace

GridMenuItem::GridMenuItem(const QString& label, const QString& icon, const QColor& tint, QString location,
                           QWidget* parent)
    : ClickCard(label, parent), icon_(icon), tint_(tint), location_(std::move(location)) {
  setText(label);
  // The full label on hover, since paintEvent may cut it short.
  setToolTip(label);
  setFont(AppTheme::font(Metrics::textSmall, QFont::Medium));
  // The width grows with the grid's column, while the height stays at the size hint's 88.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize GridMenuItem::sizeHint() const { return QSize(kEntryMinWidth + Metrics::spaceXxl, kEntryHeight); }
QSize GridMenuItem::minimumSizeHint() const { return QSize(kEntryMinWidth, kEntryHeight); }

void GridMenuItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppColors& colors = AppColors::of(this);
  if (underMouse() || hasFocus()) {
    QPainterPath hover;
    hover.addRoundedRect(QRectF(rect()).adjusted(Metrics::focusRingWidth, Metrics::focusRingWidth,
                                                 -Metrics::focusRingWidth, -Metrics::focusRingWidth),
                         Metrics::radiusMedium, Metrics::radiusMedium);
    painter.fillPath(hover, colors.panelBackground());
    // Where the keyboard is: the entry that Enter or Space opens.
    if (hasFocus()) paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), Metrics::radiusMedium);
  }
  // Centred across the width: an entry 100 wide has its 44 wide tile at x = 28.
  const QRectF tile((width() - kTileSize) / 2.0, Metrics::spaceM, kTileSize, kTileSize);
  QPainterPath path;
  path.addRoundedRect(tile, Metrics::radiusMedium, Metrics::radiusMedium);
  QColor fill = tint_;
  fill.setAlphaF(0.1);
  painter.fillPath(path, fill);
  MaterialIcons::instance().paint(painter, tile, icon_, tint_, Metrics::icon);
  painter.setPen(colors.textPrimary());
  painter.setFont(font());
  // The text starts spaceXs from the left and is spaceS narrower than the entry, so it sits
  // centred under the tile only as long as spaceS is twice spaceXs.
  const QRect textRect(Metrics::spaceXs, static_cast<int>(tile.bottom()) + Metrics::spaceS, width() - Metrics::spaceS,
                       fontMetrics().height() + Metrics::spaceXxs);
  painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                   fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

DesktopMoreTab::DesktopMoreTab(MoreTabNavigation navigation, bool showCurrency, QWidget* parent)
    : QWidget(parent), navigation_(std::move(navigation)), showCurrency_(showCurrency) {
  setObjectName(QStringLiteral("DesktopMoreTab"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = makeScrollPage(this);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);

  // Made without a parent, because setWidget below hands the page to the scroll area.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl);
  layout->setSpacing(Metrics::spaceXxl);
  gridHost_ = new QWidget(page);
  grid_ = new QGridLayout(gridHost_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(Metrics::spaceM);
  grid_->setVerticalSpacing(Metrics::spaceM);
  layout->addWidget(gridHost_);

  auto* links = new QHBoxLayout;
  links->setSpacing(Metrics::spaceXs);
  links->addStretch();
  auto* appInfo = new QPushButton(kAppInfo(this), page);
  appInfo->setObjectName(QStringLiteral("appInfoLink"));
  setStyleRole(appInfo, StyleRole::textButton);
  connect(appInfo, &QPushButton::clicked, this, [this] { open(QStringLiteral("/app-info")); });
  auto* dot = new QLabel(QStringLiteral("·"), page);
  dot->setObjectName(QStringLiteral("linkSeparator"));
  auto* help = new QPushButton(kHelp(this), page);
  help->setObjectName(QStringLiteral("helpLink"));
  setStyleRole(help, StyleRole::textButton);
  connect(help, &QPushButton::clicked, this, [this] { open(QStringLiteral("/help")); });
  for (QPushButton* link : {appInfo, help}) link->setAutoDefault(true);  // Enter opens, as Space does
  links->addWidget(appInfo);
  links->addWidget(dot);
  links->addWidget(help);
  links->addStretch();
  layout->addLayout(links);
  layout->addStretch();
  scroll->setWidget(page);

  rebuild();
}

void DesktopMoreTab::rebuild() {
  // An entry that had the focus keeps it in its new make, and so does the one that opened the
  // page the user comes back from (the page's focus return finds it by its key).
  FocusKeeper keep(gridHost_);
  // Deleted at once rather than with deleteLater, which also takes the old entries out of the grid
  // before the new ones come in.
  for (GridMenuItem* entry : entries_) delete entry;
  entries_.clear();
  // With no callback set, the quota counts as off.
  const bool quotaOn = navigation_.usageQuotaOn && navigation_.usageQuotaOn();
  for (const MoreEntry& entry : moreEntries()) {
    if (entry.condition == Condition::usageQuota && !quotaOn) continue;
    if (entry.condition == Condition::currency && !showCurrency_) continue;
    // The primary colour is read here and stored in the entry, so a changed theme reaches it with
    // the next rebuild.
    const QColor tint = entry.tint ? QColor::fromRgba(entry.tint) : AppTheme::active().colorScheme().primary;
    auto* item = new GridMenuItem(entry.label(this), entry.icon, tint, entry.location, gridHost_);
    item->setObjectName(QStringLiteral("moreEntry:") + entry.location);
    // The key is made from the location alone, so the new entry for a page carries the same key as
    // the deleted one.
    setFocusKey(item, QStringLiteral("moreEntry:") + entry.location);
    const QString location = entry.location;
    connect(item, &QAbstractButton::clicked, this, [this, location] { open(location); });
    entries_ << item;
  }
  layOut();
}

// Places the entries for the present width. It runs from rebuild with new entries and from
// resizeEvent with ones already placed, and removeWidget suits both, as it does nothing for a
// widget that is not in the grid.
void DesktopMoreTab::layOut() {
  columns_ = width() > kWideAbove ? kWideColumns : kNarrowColumns;
  for (GridMenuItem* entry : entries_) grid_->removeWidget(entry);
  // QGridLayout keeps its column count after the widgets leave, so going from 6 columns to 4 needs
  // the stretch of columns 4 and 5 put back to 0, or they would still take width.
  for (int i = 0; i < grid_->columnCount(); ++i) grid_->setColumnStretch(i, 0);
  for (int i = 0; i < columns_; ++i) grid_->setColumnStretch(i, 1);
  for (int i = 0; i < entries_.size(); ++i) {
    // With 4 columns, entry 5 lands in row 1, column 1.
    grid_->addWidget(entries_[i], i / columns_, i % columns_);
    entries_[i]->show();
  }
  // Tab reads the grid row by row, then the links under it; the entries are built after the links.
  QList<QWidget*> order;
  for (GridMenuItem* entry : entries_) order << entry;
  order << findChild<QWidget*>(QStringLiteral("appInfoLink")) << findChild<QWidget*>(QStringLiteral("helpLink"));
  QWidget* previous = nullptr;
  for (QWidget* next : std::as_const(order)) {
    if (previous && next) setTabOrder(previous, next);
    if (next) previous = next;
  }
}

void DesktopMoreTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The same test as in layOut: a width of 800 gives 4 columns, 801 gives 6. The grid is laid out
  // again only when the count changes, not at each step of a drag.
  const int columns = width() > kWideAbove ? kWideColumns : kNarrowColumns;
  if (columns != columns_) layOut();
}

void DesktopMoreTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  rebuild();  // the quota flag may have changed since the last build
}

void DesktopMoreTab::setShowCurrency(bool show) {
  showCurrency_ = show;
  rebuild();
}

// The one way out for entries and links alike; without a callback a click does nothing.
void DesktopMoreTab::open(const QString& location) {
  if (navigation_.open) navigation_.open(location);
}

}  // namespace brumelo

#include "moc_desktop_more_tab.cpp"
