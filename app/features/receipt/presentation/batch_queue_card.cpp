/*
 * Builds the card of one queue item from a snapshot of the item and its view state, and forwards
 * the user's input to the given actions. Item and view are read only during construction, and just
 * the actions are kept, so a changed status or selection needs a new card. The constructor lays
 * out check box, status icon, text block and buttons in one row. The icon and the text block each
 * choose their form from the status, and the context menu calls the same edit and remove actions
 * as the buttons.
 */
#include "features/receipt/presentation/batch_queue_card.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/receipt/presentation/batch_error_text.h"
#include "features/receipt/presentation/batch_queue_format.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/elided_label.h"
#include "widgets/check_box_state.h"
#include "widgets/icon_label.h"
#include "widgets/page_chrome.h"
#include "widgets/progress_spinner.h"

namespace brumelo {
namespace {

// The name falls back by status: a completed item without a store name gets the no-name text, and
// one without parsed data reads as waiting, just like a pending one.
QString cardName(const BatchImageItem& item, const QWidget* context) {
  switch (item.status) {
    case BatchImageStatus::completed:
      if (item.parsedData) {
        return item.parsedData->store.isEmpty() ? batchNoStoreName(context) : item.parsedData->store;
      }
      return batchWaitingText(context);
    case BatchImageStatus::failed:
      return tr3(context, QStringLiteral("인식 실패"), QStringLiteral("認識失敗"),
                 QStringLiteral("Recognition Failed"));
    case BatchImageStatus::analyzing:
      return batchAnalyzingText(context);
    case BatchImageStatus::pending:
      break;
  }
  return batchWaitingText(context);
}

}  // namespace

BatchQueueCard::BatchQueueCard(const BatchImageItem& item, const View& view, Actions actions, QWidget* parent)
    : ClickCard(QString(), parent), actions_(std::move(actions)) {
  // The item's id goes into the object names of the card, its check box and its buttons, so each
  // can be looked up per item.
  setObjectName(QStringLiteral("card_") + item.id);
  // The card paints its own face; its tooltip holds the whole store name that the line may cut.
  setToolTip(cardName(item, this));
  setAccessibleName(toolTip());
  const QColor primary = AppTheme::active().colorScheme().primary;
  QColor fill = AppColors::of(this).cardBackground();
  // Preview and selection use different means, so both can show at once: the preview tints the
  // face, the selection draws the border.
  if (view.previewed) {
    QColor tint = primary;
    tint.setAlphaF(0.08);
    fill = tint;
  }
  setFill(fill);
  // Selection is tested first, so a card that is both selected and previewed gets the strong
  // border over the tinted face.
  if (view.selected) {
    setBorder(primary, 1.5);
  } else if (view.previewed) {
    QColor faint = primary;
    faint.setAlphaF(0.3);
    setBorder(faint);
  } else {
    setBorder(AppColors::of(this).border());
  }
  connect(this, &ClickCard::clicked, this, [this] {
    if (actions_.preview) actions_.preview();
  });

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(Metrics::spaceM, Metrics::spaceS, Metrics::spaceS, Metrics::spaceS);
  row->setSpacing(Metrics::spaceM);
  check_ = new QCheckBox(this);
  check_->setObjectName(QStringLiteral("check_") + item.id);
  // Set before the handler is connected, so showing the initial state does not toggle the
  // selection.
  check_->setChecked(view.selected);
  check_->setToolTip(tr3(this, QStringLiteral("선택"), QStringLiteral("選択"), QStringLiteral("Select")));
  check_->setAccessibleName(check_->toolTip());
  // The new check state is ignored: the action is a toggle, and its owner holds the actual
  // selection.
  onCheckChanged(check_, this, [this](bool) {
    if (actions_.toggleSelection) actions_.toggleSelection();
  });
  row->addWidget(check_);
  row->addWidget(statusIcon(item, view.dateToCheck));
  // The stretch gives the text block all the spare width and keeps the buttons at the right edge.
  row->addWidget(info(item, view), 1);

  // Without the action no button is made and edit_ stays null. The click handler needs no check of
  // its own, because it is connected only when the action is there.
  if (actions_.edit) {
    edit_ = makeIconButton(QStringLiteral("edit"), AppColors::of(this).textSecondary(),
                           tr3(this, QStringLiteral("수정"), QStringLiteral("編集"), QStringLiteral("Edit")), this);
    edit_->setObjectName(QStringLiteral("edit_") + item.id);
    connect(edit_, &QPushButton::clicked, this, [this] { actions_.edit(); });
    row->addWidget(edit_);
  }
  delete_ = makeIconButton(QStringLiteral("delete"), AppTheme::active().colorScheme().error,
                           tr3(this, QStringLiteral("삭제"), QStringLiteral("削除"), QStringLiteral("Delete")), this);
  delete_->setObjectName(QStringLiteral("delete_") + item.id);
  connect(delete_, &QPushButton::clicked, this, [this] {
    if (actions_.remove) actions_.remove();
  });
  row->addWidget(delete_);
}

QWidget* BatchQueueCard::statusIcon(const BatchImageItem& item, bool dateToCheck) {
  const int size = Metrics::icon;
  // A doubtful date replaces the success icon only on a completed item; in other states the flag
  // has no effect on the icon.
  if (dateToCheck && item.status == BatchImageStatus::completed) {
    return iconLabel(QStringLiteral("warning"), AppTheme::active().colorScheme().error, size, this);
  }
  switch (item.status) {
    case BatchImageStatus::analyzing: {
      auto* spinner = new ProgressSpinner(20, 2.5, this);
      // The same box as the other icons, so the text does not shift sideways when the status
      // changes from one card to the next.
      spinner->setFixedSize(size, size);
      return spinner;
    }
    case BatchImageStatus::completed:
      return iconLabel(QStringLiteral("check_circle"), AppColors::of(this).success(), size, this);
    case BatchImageStatus::failed:
      return iconLabel(QStringLiteral("error"), AppTheme::active().colorScheme().error, size, this);
    case BatchImageStatus::pending:
      break;
  }
  return iconLabel(QStringLiteral("hourglass_empty"), AppColors::of(this).textSecondary(), size, this);
}

QWidget* BatchQueueCard::info(const BatchImageItem& item, const View& view) {
  const QString& symbol = view.currencySymbol;
  auto* box = new QWidget(this);
  // Clicks on the texts pass through to the card, where they count as a click for the preview.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceXxs);
  const QString first = cardName(item, this);
  // Both conditions are needed: a completed item without parsed data skips this block and ends in
  // the single waiting line at the bottom.
  if (item.status == BatchImageStatus::completed && item.parsedData) {
    auto* line = new QHBoxLayout;
    line->setSpacing(Metrics::spaceS);
    auto* store = new ElidedLabel(first, box);
    QFont bold = store->font();
    bold.setWeight(QFont::DemiBold);
    store->setFont(bold);
    line->addWidget(store, 1);
    // The number counts the linked sources without the item itself: two of them show "+2".
    if (!item.linkedSources.empty()) {
      auto* badge = new QLabel(QStringLiteral("+%1").arg(item.linkedSources.size()), box);
      badge->setObjectName(QStringLiteral("linkedBadge"));
      setStyleRole(badge, StyleRole::countBadge);
      line->addWidget(badge);
    }
    column->addLayout(line);
    auto* second = new QHBoxLayout;
    second->setSpacing(Metrics::spaceS);
    auto* amount = new QLabel(batchCardAmount(item.parsedData->amount, symbol), box);
    amount->setObjectName(QStringLiteral("cardAmount"));
    second->addWidget(amount);
    if (!item.parsedData->category.isEmpty()) {
      auto* category = new ElidedLabel(item.parsedData->category, box);
      category->setColor(AppColors::of(this).textSecondary());
      second->addWidget(category, 1);
    } else {
      // The empty stretch stands in for the category, so the amount stays at the left.
      second->addStretch(1);
    }
    column->addLayout(second);
    if (view.dateToCheck) {
      auto* check = new ElidedLabel(batchDateToCheckText(this), box);
      check->setObjectName(QStringLiteral("cardDateToCheck"));
      check->setColor(AppTheme::active().colorScheme().error);
      column->addWidget(check);
    }
    return box;
  }
  if (item.status == BatchImageStatus::failed) {
    auto* title = new QLabel(first, box);
    setStyleRole(title, StyleRole::errorLabel);
    column->addWidget(title);
    // The reason is optional; without one the card shows just the failure title.
    if (item.errorMessage) {
      auto* why = new ElidedLabel(batchErrorText(*item.errorMessage, this), box);
      why->setObjectName(QStringLiteral("cardError"));
      why->setColor(AppColors::of(this).textSecondary());
      column->addWidget(why);
    }
    return box;
  }
  // Reached by pending and analysing items and by completed ones without data; cardName has
  // already picked the fitting text.
  auto* waiting = new QLabel(first, box);
  setStyleRole(waiting, StyleRole::secondaryText);
  column->addWidget(waiting);
  return box;
}

void BatchQueueCard::contextMenuEvent(QContextMenuEvent* event) {
  // Accepting keeps the event from going on to the parent widget, which could otherwise answer the
  // same right click.
  event->accept();
  QMenu menu(this);
  setStyleRole(&menu, StyleRole::tallMenu);
  QAction* edit = nullptr;
  if (actions_.edit) {
    edit = menu.addAction(tr3(this, QStringLiteral("수정"), QStringLiteral("編集"), QStringLiteral("Edit")));
  }
  QAction* remove = menu.addAction(tr3(this, QStringLiteral("삭제"), QStringLiteral("削除"), QStringLiteral("Delete")));
  // Blocks until the menu closes, and gives null when it is dismissed without a choice.
  QAction* chosen = menu.exec(event->globalPos());
  // The null test matters: without the edit action `edit` is null as well, so a dismissed menu
  // would compare equal and call an empty function.
  if (chosen && chosen == edit) {
    actions_.edit();
  } else if (chosen && chosen == remove && actions_.remove) {
    actions_.remove();
  }
}

}  // namespace brumelo

#include "moc_batch_queue_card.cpp"
