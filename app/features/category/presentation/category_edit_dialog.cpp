/*
 * Edits a category's name and icon and passes both to a callback, leaving checks and saving to its
 * receiver. The cells report to choose, which stores the icon in selected_, redraws the ticks and
 * may write the icon's label into the name field. typed_ guards that last step: it starts true
 * when editing, turns true at the user's first edit and is not reset. The dialog's width is worked
 * out from the fixed cell size, so the cell constants and the layout belong together.
 */
#include "features/category/presentation/category_edit_dialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "l10n/texts.h"
#include "shared/category_icons.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/category_icon.h"
#include "widgets/check_box_state.h"
#include "widgets/focus_ring.h"

namespace brumelo {
namespace {

// Serves both as the field's limit and as the number after the slash in the counter.
constexpr int kMaxNameLength = 10;
constexpr int kIconColumns = 7;
constexpr int kCellSpacing = 8;
constexpr int kIconCellWidth = 58;
constexpr int kIconCellHeight = 80;  // 0.72 wide for each unit high
constexpr int kCellIconSquare = 48;
constexpr int kCellIconGlyph = 22;
constexpr int kLabelSize = 11;

}  // namespace

CategoryIconCell::CategoryIconCell(QString iconName, QString label, QWidget* parent)
    : QAbstractButton(parent), iconName_(std::move(iconName)) {
  setText(label);
  setAccessibleName(label);
  // The painted label is cut to the cell's width, so the tooltip gives it whole.
  setToolTip(label);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(kIconCellWidth, kIconCellHeight);
}

QSize CategoryIconCell::sizeHint() const { return {kIconCellWidth, kIconCellHeight}; }

void CategoryIconCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme& scheme = AppTheme::active().colorScheme();
  const bool chosen = isChecked();
  // A 2 pixel pen reaches 1 pixel to each side of its line, so the box is drawn 1 pixel inside the
  // cell to keep the border from being clipped.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(chosen ? QPen(scheme.primary, 2) : Qt::NoPen);
  painter.setBrush(chosen ? scheme.primaryContainer : scheme.surfaceContainerHighest);
  painter.drawRoundedRect(box, Metrics::radiusMedium, Metrics::radiusMedium);
  // Centres the icon: (58 - 48) / 2.0 leaves 5 pixels on each side.
  const QRectF square((width() - kCellIconSquare) / 2.0, Metrics::spaceXs + 2, kCellIconSquare, kCellIconSquare);
  CategoryIcon::paint(painter, square, iconName_, kCellIconGlyph, true, kCellIconSquare, Metrics::radiusMedium,
                      AppTheme::active().brightness());
  const QFont labelFont = AppTheme::font(kLabelSize, chosen ? QFont::DemiBold : QFont::Normal);
  painter.setFont(labelFont);
  painter.setPen(chosen ? scheme.primary : AppColors::of(this).textSecondary());
  // The label takes what is left under the icon. Its height is reduced by 4 because it starts 2
  // pixels below the square and ends 2 above the cell's edge; its width is 58 - 4 = 54.
  const QRect labelArea(2, static_cast<int>(square.bottom()) + 2, width() - 4,
                        height() - static_cast<int>(square.bottom()) - 4);
  painter.drawText(labelArea, Qt::AlignHCenter | Qt::AlignVCenter,
                   QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, labelArea.width()));
  // Drawn last so that the ring lies over the box and its border.
  if (hasFocus()) paintFocusRing(painter, box, Metrics::radiusMedium);
}

// selected_ and typed_ are set from editing_, not from the moved parameter. This works because the
// class declares editing_ before them, an order that must be kept.
CategoryEditDialog::CategoryEditDialog(QWidget* context, std::optional<Category> editing, Save onSave)
    : EntryDialog(context, Outside::closes),
      editing_(std::move(editing)),
      selected_(editing_ ? editing_->emoji : QStringLiteral("restaurant")),
      typed_(editing_.has_value()) {
  setObjectName(QStringLiteral("categoryEditDialog"));
  // The card holds the grid's columns whole beside the grid's scroll bar.
  setCardWidth(kIconColumns * kIconCellWidth + (kIconColumns - 1) * kCellSpacing + 2 * Metrics::spaceXxl +
               style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  setTitle(editing_ ? tr3(this, "카테고리 수정", "カテゴリー編集", "Edit Category")
                    : tr3(this, "카테고리 추가", "カテゴリー追加", "Add Category"));

  auto* label = new QLabel(tr3(this, "카테고리 이름", "カテゴリー名", "Category name"), card());
  setStyleRole(label, StyleRole::fieldLabel);
  name_ = new QLineEdit(editing_ ? editing_->name : QString(), card());
  // The limit also cuts text already in the field, so a stored name of 12 characters opens with
  // its first 10.
  name_->setMaxLength(kMaxNameLength);
  name_->setAccessibleName(label->text());
  label->setBuddy(name_);
  counter_ = new QLabel(card());
  setStyleRole(counter_, StyleRole::captionText);
  counter_->setAlignment(Qt::AlignRight);
  const auto count = [this] {
    // size() counts UTF-16 units, so an emoji can add 2 or more. A field holding three Hangul
    // syllables shows "3/10".
    counter_->setText(QStringLiteral("%1/%2").arg(name_->text().size()).arg(kMaxNameLength));
  };
  // The name was set before the signal is connected, so the first count is made by hand.
  count();
  connect(name_, &QLineEdit::textChanged, this, count);
  // textEdited comes from the user's edits and not from setText, so a label written by choose
  // leaves typed_ false. textChanged would fire for both and stop the labels after the first icon.
  connect(name_, &QLineEdit::textEdited, this, [this] { typed_ = true; });
  body()->addWidget(label);
  body()->addWidget(name_);
  body()->addWidget(counter_);

  auto* caption = new QLabel(tr3(this, "아이콘 선택", "アイコン選択", "Select icon"), card());
  setStyleRole(caption, StyleRole::fieldLabel);
  body()->addWidget(caption);
  // The grid scrolls inside the card when the window is too low to show it whole.
  auto* gridHost = new QWidget;
  auto* grid = new QGridLayout(gridHost);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(kCellSpacing);
  const QStringList& names = CategoryIcons::iconNames();
  for (int i = 0; i < names.size(); ++i) {
    auto* cell = new CategoryIconCell(names[i], CategoryIcons::labelOf(names[i]), gridHost);
    // Set before the handler is attached, so the starting tick does not count as a choice.
    cell->setChecked(names[i] == selected_);
    // A click, Space, Enter or a reader's Toggle chooses the icon; the dialog draws the ticks.
    onCheckChanged(cell, this, [this, name = names[i]](bool) { choose(name); });
    // Fills row by row: icon 9 goes to row 1, column 2, both counted from 0.
    grid->addWidget(cell, i / kIconColumns, i % kIconColumns);
    cells_.push_back(cell);
  }
  // Column 7 lies past the last icon column and takes the spare width, so the cells stay together
  // at the left.
  grid->setColumnStretch(kIconColumns, 1);
  auto* gridScroll = new QScrollArea(card());
  setStyleRole(gridScroll, StyleRole::transparentScroll);
  gridScroll->setFrameShape(QFrame::NoFrame);
  gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gridScroll->setWidgetResizable(true);
  // Tab then goes straight to the cells without a stop at the scroll area.
  gridScroll->setFocusPolicy(Qt::NoFocus);
  gridScroll->setWidget(gridHost);
  // Leaves room for one whole row of icons in a low window.
  gridScroll->setMinimumHeight(kIconCellHeight);
  body()->addWidget(gridScroll, 1);
  // A cell reached by Tab scrolls into view.
  for (CategoryIconCell* cell : cells_) {
    cell->installEventFilter(this);
  }
  gridScroll_ = gridScroll;

  // Enter in the field presses the filled button, as anywhere in the dialog.
  cancel_ = addButton(tr3(this, "취소", "キャンセル", "Cancel"), Button::text);
  save_ = addButton(
      editing_ ? tr3(this, "수정", "編集", "Edit") : tr3(this, "추가", "追加", "Add"), Button::filled,
      [this, onSave = std::move(onSave)] { onSave(name_->text(), selected_); }, {}, Press::staysOpen);
  setFirstFocus(name_);
}

// Only looks at the focus event and then passes it on, so the cell still receives it and the base
// class keeps its own filtering.
bool CategoryEditDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* cell = qobject_cast<CategoryIconCell*>(watched)) gridScroll_->ensureWidgetVisible(cell);
  }
  return EntryDialog::eventFilter(watched, event);
}

// Blocks a second save while one runs; false makes the buttons usable again after a failure.
void CategoryEditDialog::setProcessing(bool processing) {
  cancel_->setEnabled(!processing);
  save_->setEnabled(!processing);
}

void CategoryEditDialog::choose(const QString& iconName) {
  selected_ = iconName;
  // Goes through the whole grid so that the former choice loses its tick. A name that matches no
  // cell leaves the grid without one.
  for (CategoryIconCell* cell : cells_) showChecked(cell, cell->iconName() == iconName);
  // As typed_ stays false, the next icon replaces this label again. Clearing the field by hand
  // counts as typing and ends that.
  if (!typed_) name_->setText(CategoryIcons::labelOf(iconName));
}

}  // namespace brumelo

#include "moc_category_edit_dialog.cpp"
