/*
 * Builds the row of one category: icon, name, edit button, a delete button when a delete callback
 * is given, and a dots label. At rest the dots show; while the row is hovered, focused or lifted,
 * the buttons take their place. Changes of hover, focus and lift go through refresh, which works
 * out the look afresh from the current flags, so no handler has to know about the others. Clicking
 * the row does the same as its edit button.
 */
#include "features/category/presentation/category_tile.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/router/focus_return.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"
#include "widgets/page_chrome.h"

namespace brumelo {
namespace {

constexpr int kTileIconSquare = 40;
constexpr int kTileIconGlyph = 20;

}  // namespace

// The base reads category.name before category is moved into the member, since bases are
// initialised first. onEdit must be callable, as it is called unchecked; an empty onDelete makes a
// row without deletion.
CategoryTile::CategoryTile(Category category, std::function<void()> onEdit, std::function<void()> onDelete,
                           QWidget* parent)
    : ClickCard(category.name, parent), category_(std::move(category)), onDelete_(std::move(onDelete)) {
  setCursor(Qt::PointingHandCursor);
  // The whole name, where the row has to cut it.
  setToolTip(category_.name);
  setRadius(Metrics::radiusMedium);
  const AppColors& colors = AppColors::of(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(Metrics::spaceM, Metrics::spaceS, Metrics::spaceS, Metrics::spaceS);
  row->setSpacing(Metrics::spaceM);
  row->addWidget(new CategoryIcon(category_.emoji, kTileIconGlyph, true, kTileIconSquare, Metrics::radiusSmall, this));
  auto* name = new ElidedLabel(category_.name, this);
  name->setFont(AppTheme::font(Metrics::textBodyLarge, QFont::Medium));
  row->addWidget(name, 1);
  // The keys a rebuilt list finds the focus by (core/router/focus_return.h).
  const QString key = QStringLiteral("category/") + category_.id;
  // Built from the id and not the position, so the keys still fit after a reorder: the id abc
  // gives category/abc, category/abc/edit and category/abc/delete.
  setFocusKey(this, key);
  edit_ = makeIconButton(QStringLiteral("edit"), colors.textSecondary(), tr3(this, "수정", "編集", "Edit"), this);
  setFocusKey(edit_, key + QStringLiteral("/edit"));
  connect(edit_, &QPushButton::clicked, this, [onEdit] { onEdit(); });
  row->addWidget(edit_);
  if (onDelete_) {
    delete_ = makeIconButton(QStringLiteral("delete"), AppTheme::active().colorScheme().error,
                             tr3(this, "삭제", "削除", "Delete"), this);
    setFocusKey(delete_, key + QStringLiteral("/delete"));
    connect(delete_, &QPushButton::clicked, this, [this] { onDelete_(); });
    row->addWidget(delete_);
  }
  dots_ = new QLabel(this);
  dots_->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("more_vert"), colors.textTertiary(), Metrics::icon));
  dots_->setFixedSize(Metrics::iconButton, Metrics::iconButton);
  dots_->setAlignment(Qt::AlignCenter);
  row->addWidget(dots_);
  connect(this, &ClickCard::clicked, this, [onEdit] { onEdit(); });
  // The row's own focus events do not tell when the focus moves between its buttons, so the
  // application-wide signal is used. With the row as context, the connection ends with it.
  connect(qApp, &QApplication::focusChanged, this, [this] { refresh(); });
  // Has to come after edit_ and dots_ are created, because refresh uses them unchecked.
  refresh();
}

void CategoryTile::setLifted(bool lifted) {
  lifted_ = lifted;
  refresh();
}

void CategoryTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  refresh();
  ClickCard::enterEvent(event);
}

void CategoryTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  refresh();
  ClickCard::leaveEvent(event);
}

void CategoryTile::keyPressEvent(QKeyEvent* event) {
  // Without a delete callback the key goes to the base like the others.
  if (event->key() == Qt::Key_Delete && onDelete_) {
    onDelete_();
    return;
  }
  ClickCard::keyPressEvent(event);
}

void CategoryTile::refresh() {
  // The buttons' focus counts too: otherwise tabbing from the row to its edit button would hide
  // the button that had just received the focus.
  const bool focused = hasFocus() || edit_->hasFocus() || (delete_ && delete_->hasFocus());
  const bool highlighted = hovered_ || focused || lifted_;
  highlighted_ = highlighted;
  const AppColors& colors = AppColors::of(this);
  // Lifted wins over highlighted, so a dragged row stands out from one that is merely hovered.
  setFill(lifted_ ? AppTheme::active().colorScheme().primaryContainer
                  : (highlighted ? colors.panelBackground() : QColor(Qt::transparent)));
  edit_->setVisible(highlighted);
  if (delete_) delete_->setVisible(highlighted);
  dots_->setVisible(!highlighted);
}

}  // namespace brumelo

#include "moc_category_tile.cpp"
