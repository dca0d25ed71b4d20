/*
 * Assembles the parts of the screen that stay for its whole life: an app bar on top and a
 * scrolling page with the form column and a receipt panel beside it. The mode flags are read while
 * building, so they must be set before; afterwards updateActions() adjusts the buttons. The items
 * card, error box and preview panel start hidden and are revealed by the drawing and receipt code
 * when they have content. That code works through the pointers stored here, so both builders must
 * have run before a state is drawn or a drag is handled.
 */
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "core/async.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/material_icons.h"
#include "widgets/plain_tool_tip.h"

// The screen's frame: the app bar with close, delete and save, and the scrolling form page with
// the receipt area around the form, the purchase items and the error box (the receipt preview
// and drop are in desktop_expense_entry_screen_receipt.cpp).

namespace brumelo {
namespace {

// Above this width the column stops growing and the space beside it takes the rest.
constexpr int kFormMaxWidth = 600;
constexpr int kSaveButtonMinWidth = 96;  // "Save" and "Update" are the same width in every language

}  // namespace

// ---- layout ----

void DesktopExpenseEntryScreen::buildAppBar(QVBoxLayout* root) {
  // View mode wins over edit mode in the title. The close button leaves through closeWith(false).
  auto* appBar = new AppBar(this,
                            isViewMode_   ? tr3(this, "지출 상세", "支出詳細", "Expense Details")
                            : isEditMode_ ? tr3(this, "지출 수정", "支出修正", "Edit Expense")
                                          : tr3(this, "지출 입력", "支出入力", "Add Expense"),
                            AppBar::Leading::close, [this] { closeWith(false); });
  title_ = appBar->titleLabel();
  // Outside view mode no delete button is created, which is why updateActions() tests the pointer
  // before using it.
  if (isViewMode_) {
    deleteButton_ = new QPushButton(appBar);
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    const QString deleteText = tr3(this, "삭제", "削除", "Delete");
    // The button shows only an icon, so its name and tool tip carry the word.
    deleteButton_->setAccessibleName(deleteText);
    setPlainToolTip(deleteButton_, deleteText);
    setStyleRole(deleteButton_, StyleRole::textButton);
    deleteButton_->setIcon(
        MaterialIcons::instance().icon(QStringLiteral("delete_outline"), AppTheme::active().colorScheme().error, 22));
    deleteButton_->setIconSize(QSize(22, 22));
    connect(deleteButton_, &QPushButton::clicked, this, [this] { showDeleteFlow(); });
    appBar->addAction(deleteButton_);
  }
  saveButton_ = new QPushButton(
      isEditMode_ ? tr3(this, "수정하기", "修正する", "Update") : tr3(this, "저장", "保存", "Save"), appBar);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  // Set explicitly so that a screen reader still hears the action while updateActions() shows "…"
  // on the button.
  saveButton_->setAccessibleName(saveButton_->text());
  // Also keeps the button from shrinking when its text becomes "…" during a save.
  saveButton_->setMinimumWidth(kSaveButtonMinWidth);
  connect(saveButton_, &QPushButton::clicked, this, [this] { runGuarded(onSaveTapped()); });
  appBar->addAction(saveButton_);
  root->addWidget(appBar);
  root->addWidget(makeDivider(this));
}

// Order matters towards the end: updatePreview() needs the preview panel already placed in the
// drop zone's layout, and it resizes the two spacers if there is an image.
QWidget* DesktopExpenseEntryScreen::buildFormPage() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("formScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // the fields take the focus; the frame around them shows nothing
  auto* canvas = new QWidget;
  auto* outer = new QHBoxLayout(canvas);
  outer->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl);

  // The receipt drop zone frames the form; the preview panel stands beside it when an image is given.
  auto* dropZone = new QFrame;
  dropZone->setObjectName(QStringLiteral("receiptDropZone"));
  auto* zone = new QHBoxLayout(dropZone);
  zone->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setMaximumWidth(kFormMaxWidth);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(Metrics::spaceL);
  columnLayout->addWidget(buildFormCard());

  itemsCard_ = new QFrame;
  itemsCard_->setObjectName(QStringLiteral("purchaseItemsCard"));
  setStyleRole(itemsCard_, StyleRole::card);
  auto* items = new QVBoxLayout(itemsCard_);
  items->setContentsMargins(Metrics::spaceXl, Metrics::spaceL, Metrics::spaceXl, Metrics::spaceL);
  auto* itemsTitle = new QLabel(tr3(this, "지출 입력", "支出入力", "Add Expense"));
  QFont bold = itemsTitle->font();
  bold.setWeight(QFont::DemiBold);
  itemsTitle->setFont(bold);
  items->addWidget(itemsTitle);
  // Only the rows live in this inner layout. renderItems() empties and refills it, and the title
  // above is left alone.
  itemRows_ = new QVBoxLayout;
  items->addLayout(itemRows_);
  itemsCard_->hide();
  columnLayout->addWidget(itemsCard_);

  errorBox_ = new QFrame;
  errorBox_->setObjectName(QStringLiteral("errorBox"));
  setStyleRole(errorBox_, StyleRole::errorPanel);
  auto* errorRow = new QHBoxLayout(errorBox_);
  auto* errorIcon = new QLabel;
  errorIcon->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("error_outline"), AppTheme::active().colorScheme().error, 20));
  errorRow->addWidget(errorIcon);
  errorBoxText_ = new QLabel;
  errorBoxText_->setObjectName(QStringLiteral("errorBoxText"));
  // Keeps a message that contains markup characters from being read as rich text.
  errorBoxText_->setTextFormat(Qt::PlainText);
  errorBoxText_->setWordWrap(true);
  errorRow->addWidget(errorBoxText_, 1);
  errorBox_->hide();
  columnLayout->addWidget(errorBox_);
  // Takes the spare height below the cards, so they stay at the top of a tall window.
  columnLayout->addStretch();

  // Two equal expanding spacers centre the column once it has reached its maximum: a zone 1000
  // pixels wide leaves about 200 on either side of the 600. The layout owns them; the pointers are
  // kept because updatePreview() collapses both when a picture takes the right side.
  leadingSpace_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
  trailingSpace_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
  zone->addItem(leadingSpace_);
  zone->addWidget(column, 3);
  zone->addItem(trailingSpace_);
  previewPanel_ = new QWidget;
  previewPanel_->setObjectName(QStringLiteral("receiptPreviewPanel"));
  previewPanel_->setMaximumWidth(kReceiptPreviewWidth + 2 * Metrics::spaceL);
  previewPanel_->hide();
  // With the preview shown, width is shared 3 to 2 between column and panel until one of them
  // reaches its maximum.
  zone->addWidget(previewPanel_, 2);
  outer->addWidget(dropZone);
  scroll->setWidget(canvas);
  // setDragging() lays its overlay over this widget, so it has to be set before the first drag
  // arrives.
  formPage_ = scroll;
  // Files dragged over the form reach the screen (fields pass them on, see filterReceiptDrag).
  setAcceptDrops(true);
  // A caller may have passed an image path already; without one this does nothing.
  updatePreview();
  return scroll;
}

}  // namespace brumelo
