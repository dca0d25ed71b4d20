/*
 * Builds the batch page and keeps it in step with the queue, which is the one source the cards,
 * counts and preview are read from. A queue change comes back through the listener, which corrects
 * the selection and posts a rebuild that makes the cards anew. Dropped or picked files go through
 * the intake into the queue, and new items post an analysis run whose results are written to the
 * queue in turn. Rebuilds and run starts are posted with zero timers, so bursts fold into one.
 * Work that can outlast the screen holds a QPointer to it or a shared cancel flag.
 */
#include "features/receipt/presentation/desktop_batch_queue_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

#include "core/async.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/platform/platform_interfaces.h"
#include "features/receipt/domain/batch_queue_notifier.h"
#include "features/receipt/domain/batch_save.h"
#include "features/receipt/domain/gemini_service.h"
#include "features/receipt/presentation/batch_drop_area.h"
#include "features/receipt/presentation/batch_queue_card.h"
#include "features/receipt/presentation/batch_queue_format.h"
#include "features/receipt/presentation/batch_queue_preview.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/page_chrome.h"
#include "widgets/progress_spinner.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

// Narrows the file dialog only; dropped paths are filtered by intake_.acceptedDrops() instead.
const QString kImageFilter = QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.bmp *.webp)");

// The prefix of a failed pick or copy; the count of failed copies reads the same in every language.
QString gallerySelectionFailed(const QWidget* context) {
  return tr3(context, QStringLiteral("갤러리 선택 실패: "), QStringLiteral("ギャラリー選択失敗: "),
             QStringLiteral("Gallery selection failed: "));
}

}  // namespace

// The intake is built from deps_, not from the parameter, which has been moved from by then. This
// relies on deps_ being declared before intake_ in the class, because members are initialised in
// declaration order.
DesktopBatchQueueScreen::DesktopBatchQueueScreen(BatchQueueScreenDeps deps, BatchQueueNavigation navigation,
                                                 QWidget* parent)
    : QWidget(parent),
      deps_(std::move(deps)),
      navigation_(std::move(navigation)),
      intake_({.queue = deps_.queue,
               .copyImage = deps_.copyImage,
               .clock = deps_.clock,
               .microsecondClock = deps_.microsecondClock}) {
  setObjectName(QStringLiteral("DesktopBatchQueueScreen"));
  // A click on a bare part of the page can take the focus, while Tab still passes the screen
  // itself by.
  setFocusPolicy(Qt::ClickFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The title stays empty here because rebuild() writes it together with the item count.
  appBar_ = new AppBar(this, QString(), AppBar::Leading::back, [this] {
    if (navigation_.home) navigation_.home();
  });
  const QString pickText =
      tr3(this, QStringLiteral("파일 선택"), QStringLiteral("ファイル選択"), QStringLiteral("Select Files"));
  // Shown only while the queue has items; the empty page carries its own pick button, and both
  // start the same coroutine.
  addButton_ =
      makeIconButton(QStringLiteral("add_photo_alternate"), AppColors::of(this).textSecondary(), pickText, appBar_);
  addButton_->setObjectName(QStringLiteral("addImagesButton"));
  addButton_->setAutoDefault(true);
  connect(addButton_, &QPushButton::clicked, this, [this] { runGuarded(addFromFilePicker()); });
  appBar_->addAction(addButton_);
  selectAllButton_ = new QPushButton(
      tr3(this, QStringLiteral("전체선택"), QStringLiteral("全選択"), QStringLiteral("Select all")), appBar_);
  selectAllButton_->setObjectName(QStringLiteral("selectAllButton"));
  setStyleRole(selectAllButton_, StyleRole::textButton);
  connect(selectAllButton_, &QPushButton::clicked, this, [this] { selectAll(); });
  appBar_->addAction(selectAllButton_);
  deleteSelectedButton_ =
      new QPushButton(tr3(this, QStringLiteral("삭제"), QStringLiteral("削除"), QStringLiteral("Delete")), appBar_);
  deleteSelectedButton_->setObjectName(QStringLiteral("deleteSelectedButton"));
  setStyleRole(deleteSelectedButton_, StyleRole::dangerTextButton);
  connect(deleteSelectedButton_, &QPushButton::clicked, this, [this] { runGuarded(deleteSelected()); });
  appBar_->addAction(deleteSelectedButton_);
  layout->addWidget(appBar_);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  layout->addLayout(body, 1);

  auto* main = new QWidget(this);
  auto* mainColumn = new QVBoxLayout(main);
  mainColumn->setContentsMargins(0, 0, 0, 0);
  mainColumn->setSpacing(0);
  // With the 2 given to the preview side, the width is shared 3 to 2, so about 600 and 400 of 1000
  // pixels. While the preview side is hidden, this column takes it all.
  body->addWidget(main, 3);

  auto* banner = new QFrame(main);
  banner->setObjectName(QStringLiteral("analyzingBanner"));
  setStyleRole(banner, StyleRole::statusBox);
  auto* bannerRow = new QHBoxLayout(banner);
  bannerRow->setContentsMargins(Metrics::spaceL, Metrics::spaceS, Metrics::spaceL, Metrics::spaceS);
  bannerRow->setSpacing(Metrics::spaceS);
  bannerRow->addWidget(new ProgressSpinner(16, 2, banner));
  bannerRow->addWidget(new QLabel(batchAnalyzingText(this), banner), 1);
  // startAutoAnalysis() shows and hides the banner at once, without waiting for a rebuild.
  // rebuild() sets it again from isAnalyzing_, so the two stay in agreement.
  banner->hide();
  banner_ = banner;
  auto* bannerHolder = new QHBoxLayout;
  bannerHolder->setContentsMargins(Metrics::spaceL, Metrics::spaceS, Metrics::spaceL, 0);
  bannerHolder->addWidget(banner_);
  mainColumn->addLayout(bannerHolder);

  // Both drop areas get the same handlers, so a drop does the same thing whether the queue is
  // empty or not.
  const BatchDropArea::Handlers handlers{.dragging = [this](bool dragging) { setDragging(dragging); },
                                         .dropped = [this](const QStringList& paths) { handleDroppedFiles(paths); }};
  pages_ = new QStackedWidget(main);
  auto* emptyPage = new QWidget(pages_);
  auto* emptyMargin = new QVBoxLayout(emptyPage);
  emptyMargin->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl);
  emptyArea_ = new BatchDropArea(BatchDropArea::Look::box, handlers, emptyPage);
  emptyArea_->setObjectName(QStringLiteral("emptyDropArea"));
  buildEmptyState(emptyArea_);
  emptyMargin->addWidget(emptyArea_);
  // The order of the pages matters: this one is index 0 and the list is index 1, and rebuild()
  // switches between them by number.
  pages_->addWidget(emptyPage);
  listArea_ = new BatchDropArea(BatchDropArea::Look::plain, handlers, pages_);
  listArea_->setObjectName(QStringLiteral("listDropArea"));
  auto* listLayout = new QVBoxLayout(listArea_);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listScroll_ = makeScrollPage(listArea_);
  listLayout->addWidget(listScroll_);
  pages_->addWidget(listArea_);
  // Also draws the empty page's first icon. It uses emptyArea_, emptyIcon_ and listArea_, so it
  // can run only after both pages are built.
  setDragging(false);
  mainColumn->addWidget(pages_, 1);

  auto* bottomBar = new QWidget(main);
  bottomBar->setObjectName(QStringLiteral("bottomBar"));
  auto* bottomRow = new QHBoxLayout(bottomBar);
  bottomRow->setContentsMargins(Metrics::spaceL, Metrics::spaceS, Metrics::spaceL, Metrics::spaceM);
  bottomRow->addStretch(1);
  // The text is left empty because rebuild() fills in the number of items that can be saved, and
  // hides the button when that is 0.
  saveButton_ =
      new QPushButton(MaterialIcons::instance().icon(QStringLiteral("save"), AppTheme::active().colorScheme().onPrimary,
                                                     Metrics::iconSmall),
                      QString(), bottomBar);
  saveButton_->setObjectName(QStringLiteral("bulkSaveButton"));
  saveButton_->setAutoDefault(true);
  saveButton_->setMinimumHeight(Metrics::controlHeight);
  connect(saveButton_, &QPushButton::clicked, this, [this] { runGuarded(showBulkSaveDialog()); });
  bottomRow->addWidget(saveButton_);
  mainColumn->addWidget(bottomBar);

  previewSide_ = new QWidget(this);
  auto* sideRow = new QHBoxLayout(previewSide_);
  sideRow->setContentsMargins(0, 0, 0, 0);
  sideRow->setSpacing(0);
  auto* divider = new QFrame(previewSide_);
  setStyleRole(divider, StyleRole::verticalDivider);
  sideRow->addWidget(divider);
  preview_ = new BatchQueuePreview(previewSide_);
  sideRow->addWidget(preview_, 1);
  body->addWidget(previewSide_, 2);

  // Items a run left `analyzing` when its screen closed go back to waiting before anything starts.
  writeQueue([this] { intake_.resetInterruptedAnalyses(); });
  // Items already waiting start out selected, and are marked known so that the first queue change
  // does not treat them as new.
  for (const BatchImageItem& item : deps_.queue->items()) {
    selected_.insert(item.id);
    known_.insert(item.id);
  }
  lastItemCount_ = deps_.queue->items().size();
  // Registered after the reset above, so that write does not reach a half-built screen. The
  // callback holds a plain `this`, which is why the destructor has to remove it.
  listenerId_ = deps_.queue->addListener(
      [this](const std::vector<BatchImageItem>&, const std::vector<BatchImageItem>& next) { queueChanged(next); });
  // The first rebuild runs directly, so the page is filled before it is first shown; later ones
  // are posted by scheduleRebuild().
  rebuild();
  // Picks up pending items that were in the queue before this screen opened, for which no change
  // will be reported.
  scheduleAutoAnalysis();
}

// The listener goes first, as it would call into a destroyed screen. Setting the flag asks a run
// in progress to stop; the run holds its own share of the flag, so it can still read it after the
// screen is gone.
DesktopBatchQueueScreen::~DesktopBatchQueueScreen() {
  deps_.queue->removeListener(listenerId_);
  if (cancelled_) *cancelled_ = true;
}

void DesktopBatchQueueScreen::buildEmptyState(QWidget* area) {
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl);
  column->setSpacing(Metrics::spaceM);
  // Together with the stretch after the button, this keeps the block centred vertically however
  // tall the area grows.
  column->addStretch(1);
  // Stays without a picture until setDragging() draws one, since the icon and its colour depend on
  // the drag state.
  emptyIcon_ = new QLabel(area);
  emptyIcon_->setObjectName(QStringLiteral("emptyIcon"));
  emptyIcon_->setAlignment(Qt::AlignCenter);
  column->addWidget(emptyIcon_);
  auto* title = new QLabel(tr3(this, QStringLiteral("지출을 모아보세요"), QStringLiteral("支出をまとめましょう"),
                               QStringLiteral("Collect your expenses")),
                           area);
  title->setAlignment(Qt::AlignCenter);
  setStyleRole(title, StyleRole::sheetTitle);
  column->addWidget(title);
  auto* hint =
      new QLabel(tr3(this, QStringLiteral("영수증 이미지를 드래그 앤 드롭하거나, 아래 버튼을 눌러 파일을 선택하세요."),
                     QStringLiteral("レシート画像をドラッグ＆ドロップするか、下のボタンでファイルを選択してください。"),
                     QStringLiteral("Drag and drop receipt images here, or use the button below to select files.")),
                 area);
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  setStyleRole(hint, StyleRole::secondaryText);
  column->addWidget(hint);
  emptyPickButton_ = new QPushButton(
      MaterialIcons::instance().icon(QStringLiteral("folder_open"), AppTheme::active().colorScheme().onPrimary,
                                     Metrics::iconSmall),
      tr3(this, QStringLiteral("파일 선택"), QStringLiteral("ファイル選択"), QStringLiteral("Select Files")), area);
  emptyPickButton_->setObjectName(QStringLiteral("pickFilesButton"));
  emptyPickButton_->setAutoDefault(true);
  emptyPickButton_->setMinimumHeight(Metrics::controlHeight);
  connect(emptyPickButton_, &QPushButton::clicked, this, [this] { runGuarded(addFromFilePicker()); });
  column->addWidget(emptyPickButton_, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

// Both areas are told, although only one page is visible, so the look is right if the queue fills
// or empties and the pages switch.
void DesktopBatchQueueScreen::setDragging(bool dragging) {
  isDragging_ = dragging;
  emptyArea_->setDragging(dragging);
  listArea_->setDragging(dragging);
  const QColor color = dragging ? AppTheme::active().colorScheme().primary : AppColors::of(this).textSecondary();
  // Drawn at the screen's pixel ratio so the large icon stays sharp on scaled displays.
  emptyIcon_->setPixmap(
      MaterialIcons::instance().pixmap(dragging ? QStringLiteral("download") : QStringLiteral("add_photo_alternate"),
                                       color, Metrics::iconHero, devicePixelRatioF()));
}

// The selection follows the queue as it changes: an id seen for the first time is selected once,
// an id gone leaves the selection.
void DesktopBatchQueueScreen::queueChanged(const std::vector<BatchImageItem>& items) {
  // A set makes each lookup below a hash test instead of a scan through the items.
  QSet<QString> ids;
  for (const BatchImageItem& item : items) ids.insert(item.id);
  // erase() returns the next iterator, so only a kept id advances by hand. With a and b selected
  // and the queue now holding b and c, a leaves both sets here and c joins both in the loop below.
  for (auto it = selected_.begin(); it != selected_.end();) {
    if (ids.contains(*it)) {
      ++it;
      continue;
    }
    known_.remove(*it);
    it = selected_.erase(it);
  }
  bool added = false;
  for (const QString& id : ids) {
    // known_ is kept apart from selected_ for this test: an item the user has deselected is still
    // known, so a later change, such as a new status, does not select it again.
    if (known_.contains(id)) continue;
    known_.insert(id);
    selected_.insert(id);
    added = true;
  }
  // The count alone would miss a change that swaps one item for another, 3 before and 3 after; the
  // new id catches that.
  if (added || items.size() > lastItemCount_) scheduleAutoAnalysis();
  lastItemCount_ = items.size();
  // Posted even when no id came or went, because a change of status or data must also show on the
  // cards.
  scheduleRebuild();
}

// Widgets are made anew once the current event is done, so a button that changed the queue is
// never deleted under its own click.
void DesktopBatchQueueScreen::scheduleRebuild() {
  if (rebuildScheduled_) return;
  rebuildScheduled_ = true;
  // Tying the timer to `this` drops the call if the screen is destroyed first. The flag is cleared
  // before rebuild(), so a change made during it can post another.
  QTimer::singleShot(0, this, [this] {
    rebuildScheduled_ = false;
    rebuild();
  });
}

// Derives everything visible from the queue, the selection, the preview id and the run flag, so it
// can run at any time after construction and gives the same result when repeated.
void DesktopBatchQueueScreen::rebuild() {
  const std::vector<BatchImageItem>& items = deps_.queue->items();
  const int count = static_cast<int>(items.size());
  if (items.empty()) {
    appBar_->setTitle(tr3(this, QStringLiteral("지출 등록하기"), QStringLiteral("支出を登録する"),
                          QStringLiteral("Register Expenses")));
  } else {
    const QString n = QString::number(count);
    appBar_->setTitle(tr3(this, QStringLiteral("지출 등록하기 (") + n + QLatin1Char(')'),
                          QStringLiteral("支出を登録する（") + n + QStringLiteral("）"),
                          QStringLiteral("Register expenses (") + n + QLatin1Char(')')));
  }
  addButton_->setVisible(!items.empty());
  // Comparing sizes is enough because queueChanged() removes ids that left the queue. With 3 items
  // and 2 selected the button shows; with 3 selected it hides.
  selectAllButton_->setVisible(!items.empty() && selected_.size() < count);
  deleteSelectedButton_->setVisible(!items.empty() && !selected_.isEmpty());
  banner_->setVisible(isAnalyzing_);

  // The cards are about to be deleted, so the focus is remembered by object name rather than by
  // pointer. It has to be read before rebuildList(); a widget without a name leaves it empty, and
  // nothing is restored.
  const QString focusName = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
  pages_->setCurrentIndex(items.empty() ? 0 : 1);
  previewSide_->setVisible(!items.empty());
  rebuildList(items);

  // Counts only items that are both selected and analysed. With 5 items, 4 of them selected and 3
  // of those completed, the button reads 3.
  int savable = 0;
  for (const BatchImageItem& item : items) {
    if (selected_.contains(item.id) && item.status == BatchImageStatus::completed) ++savable;
  }
  const QString n = QString::number(savable);
  saveButton_->setText(tr3(this, QStringLiteral("일괄저장 (") + n + QLatin1Char(')'),
                           QStringLiteral("一括保存 (") + n + QLatin1Char(')'),
                           QStringLiteral("Save all (") + n + QLatin1Char(')')));
  saveButton_->setVisible(savable > 0);

  // The item is copied out of the queue. If the previewed id is no longer there, the value stays
  // empty and the preview is told to show nothing.
  std::optional<BatchImageItem> previewed;
  if (previewId_) {
    if (const BatchImageItem* item = deps_.queue->find(*previewId_)) previewed = *item;
  }
  // Stays empty unless the item is completed. The id is captured by value, since `previewed` ends
  // with this call while the preview keeps the function.
  std::function<void()> edit;
  if (previewed && previewed->status == BatchImageStatus::completed) {
    edit = [this, id = previewed->id] { runGuarded(editItem(id)); };
  }
  preview_->showItem(previewed, deps_.currencySymbol ? deps_.currencySymbol() : QString(), std::move(edit));
  // Has to follow the list and preview updates, because it walks the widgets they have just made.
  updateTabOrder();

  if (focusName.isEmpty()) return;
  // The same name finds the recreated widget. If it is gone or hidden, as after deleting a card,
  // and no visible widget holds the focus, it goes to the pick button of an empty queue or else to
  // the add button.
  if (auto* again = findChild<QWidget*>(focusName); again && again->isVisibleTo(this)) {
    again->setFocus(Qt::OtherFocusReason);
  } else if (!focusWidget() || !focusWidget()->isVisibleTo(this)) {
    (items.empty() ? static_cast<QWidget*>(emptyPickButton_) : addButton_)->setFocus(Qt::OtherFocusReason);
  }
}

void DesktopBatchQueueScreen::rebuildList(const std::vector<BatchImageItem>& items) {
  // The clock is read once, so the grouping by day and the check for impossible dates agree even
  // when midnight passes during the rebuild.
  const QDateTime now = deps_.clock();
  const QDate today = now.date();
  // The keys are compared as text in falling order, so this depends on batchDateKey() giving
  // strings that sort by date.
  std::map<QString, std::vector<const BatchImageItem*>, std::greater<>> groups;  // newest day first
  // The groups hold pointers into `items`, good only while the queue stays unchanged. Nothing in
  // this method changes it, and the pointers end with the method.
  for (const BatchImageItem& item : items) groups[batchDateKey(item, today)].push_back(&item);
  const QString symbol = deps_.currencySymbol ? deps_.currencySymbol() : QString();

  // Made without a parent; the scroll area becomes its owner in setWidget() at the end.
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("queueList"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  column->setSpacing(Metrics::spaceS);
  for (auto& [key, group] : groups) {
    // Latest capture first within the day, and equal times keep their queue order: A at 09:00, B
    // at 12:00 and C at 09:00 come out as B, A, C.
    std::stable_sort(group.begin(), group.end(),
                     [](const BatchImageItem* a, const BatchImageItem* b) { return a->capturedAt > b->capturedAt; });
    auto* header = new QHBoxLayout;
    header->setContentsMargins(Metrics::spaceXs, Metrics::spaceS, 0, 0);
    header->setSpacing(Metrics::spaceS);
    auto* day = new QLabel(batchDateHeader(key, today, this), content);
    QFont bold = day->font();
    bold.setBold(true);
    day->setFont(bold);
    header->addWidget(day);
    const QString n = QString::number(group.size());
    auto* count = new QLabel(
        tr3(this, n + QStringLiteral("건"), n + QStringLiteral("件"), n + QStringLiteral(" items")), content);
    setStyleRole(count, StyleRole::captionText);
    header->addWidget(count);
    header->addStretch(1);
    column->addLayout(header);
    for (const BatchImageItem* item : group) {
      // The card's actions run long after `item` has become stale, so they capture a copy of the
      // id and look the item up again.
      const QString id = item->id;
      BatchQueueCard::Actions actions{.preview = [this, id] { previewItem(id); },
                                      .toggleSelection = [this, id] { toggleSelection(id); },
                                      .remove = [this, id] { deleteItem(id); },
                                      .edit = {}};
      // Only a completed item gets an edit action, the same rule rebuild() applies to the preview.
      if (item->status == BatchImageStatus::completed) actions.edit = [this, id] { runGuarded(editItem(id)); };
      // The test for parsedData has to come before the dereference in the last operand.
      const bool dateToCheck = item->status == BatchImageStatus::completed && item->parsedData &&
                               batchDateTimeImpossible(*item->parsedData, now);
      column->addWidget(new BatchQueueCard(*item,
                                           {.selected = selected_.contains(id),
                                            .previewed = previewId_ == id,
                                            .currencySymbol = symbol,
                                            .dateToCheck = dateToCheck},
                                           std::move(actions), content));
    }
  }
  // Keeps a short list at the top instead of spreading the cards over the height.
  column->addStretch(1);
  // The scroll area deletes the previous content here, so the findChild() in rebuild() can only
  // meet the new cards.
  listScroll_->setWidget(content);
}

// Tab follows the layout: the app bar, the empty state or the cards, the save button, the preview.
void DesktopBatchQueueScreen::updateTabOrder() {
  // Hidden buttons are linked in too: Tab passes over them, and they are already in place when
  // they show.
  QList<QWidget*> chain{appBar_->leadingButton(), addButton_, selectAllButton_, deleteSelectedButton_,
                        emptyPickButton_};
  if (QWidget* list = listScroll_->widget()) {
    // findChildren() gives the cards in the order rebuildList() created them, which is their order
    // from top to bottom.
    for (auto* card : list->findChildren<BatchQueueCard*>(Qt::FindDirectChildrenOnly)) {
      chain << card << card->checkBox();
      if (card->editButton()) chain << card->editButton();
      chain << card->deleteButton();
    }
  }
  chain << saveButton_;
  for (auto* button : preview_->findChildren<QPushButton*>()) chain << button;
  // Each call places one widget right after the one before it, so the pairs must go in order: for
  // A, B, C that is A to B, then B to C.
  for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// No exception leaves this method, so callers carry on after a failed write: the constructor
// finishes, and a run starts even if marking its items failed.
void DesktopBatchQueueScreen::writeQueue(const std::function<void()>& change) {
  try {
    change();
  } catch (...) {
    logWarning(lcAiAnalysis(),
               QStringLiteral("[DesktopBatchQueue] Queue write failed: %1").arg(errorText(std::current_exception())));
    MessageBar::show(this,
                     tr3(this, QStringLiteral("대기열을 저장하지 못했어요. 다시 열면 이전 상태로 보일 수 있어요."),
                         QStringLiteral("キューを保存できませんでした。次回は以前の状態で表示されることがあります。"),
                         QStringLiteral("The queue could not be saved. It may show its earlier state next time.")),
                     MessageBar::Kind::failure);
  }
}

void DesktopBatchQueueScreen::showLimitMessage() {
  // The figure is part of the text, while the limit itself is applied by the intake, so the two
  // must be changed together.
  MessageBar::show(
      this, tr3(this, QStringLiteral("최대 10장까지만 추가할 수 있어요"), QStringLiteral("最大10枚まで追加できます"),
                QStringLiteral("You can add up to 10 images")));
}

void DesktopBatchQueueScreen::handleDroppedFiles(const QStringList& paths) {
  if (intake_.remaining() <= 0) {
    showLimitMessage();
    return;
  }
  // The intake chooses which paths are taken. A drop with none left ends quietly, without a
  // message.
  const QStringList accepted = intake_.acceptedDrops(paths);
  if (!accepted.isEmpty()) copyAndAddFiles(accepted);
}

QCoro::Task<> DesktopBatchQueueScreen::addFromFilePicker() {
  const int remaining = intake_.remaining();
  if (remaining <= 0) {
    showLimitMessage();
    co_return;
  }
  // The screen can be destroyed while the dialog is open, so `self` is tested before any member is
  // used after the await.
  QPointer<DesktopBatchQueueScreen> self(this);
  std::exception_ptr failure;
  try {
    // Made before the co_await, as in startAutoAnalysis(), so the temporaries of the arguments are
    // not part of the awaiting expression.
    QCoro::Task<QStringList> pick = deps_.fileDialogs->pickFiles(
        tr3(this, QStringLiteral("파일 선택"), QStringLiteral("ファイル選択"), QStringLiteral("Select Files")),
        kImageFilter, true);
    const QStringList picked = co_await std::move(pick);
    if (!self || picked.isEmpty()) co_return;
    // With 3 places left and 5 files picked, the first 3 are taken; a shorter pick passes
    // unchanged.
    copyAndAddFiles(picked.mid(0, remaining));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // The log entry needs no screen and is written either way; the message is shown only while the
  // screen exists.
  logWarning(lcAiAnalysis(), QStringLiteral("[DesktopBatchQueue] Picking files failed: %1").arg(errorText(failure)));
  if (self) MessageBar::show(this, gallerySelectionFailed(this) + errorText(failure), MessageBar::Kind::failure);
}

// Failures come in two kinds. An exception ends the whole call, while a file that cannot be copied
// is only counted and the others are still queued: 5 paths with 1 failure can give 4 new items and
// a message about 1.
void DesktopBatchQueueScreen::copyAndAddFiles(const QStringList& paths) {
  BatchQueueIntake::Added added;
  try {
    added = intake_.copyAndAddFiles(paths);
  } catch (...) {
    // The copies are made; the queue's table missed them.
    const QString why = errorText(std::current_exception());
    logWarning(lcAiAnalysis(), QStringLiteral("[DesktopBatchQueue] Adding images failed: %1").arg(why));
    MessageBar::show(this, gallerySelectionFailed(this) + why, MessageBar::Kind::failure);
    return;
  }
  // queueChanged() may have asked for a run already; the flag in scheduleAutoAnalysis() folds the
  // two requests.
  if (added.added > 0) scheduleAutoAnalysis();
  if (added.failedCopies > 0) {
    logWarning(lcAiAnalysis(), QStringLiteral("[DesktopBatchQueue] %1 file(s) failed to copy").arg(added.failedCopies));
    MessageBar::show(this,
                     gallerySelectionFailed(this) + QStringLiteral("%1 file(s) failed to copy").arg(added.failedCopies),
                     MessageBar::Kind::failure);
  }
}

// Requests made before the event loop turns fold into one start.
void DesktopBatchQueueScreen::scheduleAutoAnalysis() {
  // A request made during a run is not lost, because the end of the run calls this method again.
  if (analysisScheduled_ || isAnalyzing_) return;
  analysisScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    analysisScheduled_ = false;
    runGuarded(startAutoAnalysis());
  });
}

QCoro::Task<> DesktopBatchQueueScreen::startAutoAnalysis() {
  // Tested again because the start was posted and the state may have changed since. Without an
  // analyze function the items simply stay pending.
  if (isAnalyzing_ || !deps_.analyze) co_return;
  std::vector<BatchImageItem> pending;
  for (const BatchImageItem& item : deps_.queue->items()) {
    // Copies are taken, so the run works on its own snapshot while the queue goes on changing.
    if (item.status == BatchImageStatus::pending && !item.parsedData) pending.push_back(item);
  }
  // This is where the chain of runs ends: each run posts another start, and one that finds nothing
  // pending returns before raising the flag.
  if (pending.empty()) co_return;
  // Raised before the first suspension, so no second run can start while this one waits.
  isAnalyzing_ = true;
  banner_->show();
  QSet<QString> runIds;
  for (const BatchImageItem& item : pending) runIds.insert(item.id);
  // Only copies are changed, so the items handed to the run below still have the status pending.
  writeQueue([&] {
    for (const BatchImageItem& item : pending) {
      BatchImageItem analyzing = item;
      analyzing.status = BatchImageStatus::analyzing;
      deps_.queue->updateItem(analyzing);
    }
  });
  // Each run gets a flag of its own, so stopping an earlier run can never stop this one.
  if (cancelled_) *cancelled_ = true;
  cancelled_ = std::make_shared<bool>(false);
  // The run can read the flag but not set it, and this share keeps it alive after the screen has
  // let go.
  const std::shared_ptr<const bool> cancelled = cancelled_;
  const BatchQueueScreenDeps::AnalysisRun analyze = deps_.analyze;  // lives as long as the run
  QPointer<DesktopBatchQueueScreen> self(this);
  // The run is made outside the co_await: GCC 12 destroys temporaries of a co_await expression twice.
  const BatchAnalysisService::ResultCallback onResult = [self, runIds](const BatchAnalysisResult& result) {
    // A result that arrives after the screen has closed is dropped; an item left analyzing is
    // reset by the constructor of the next screen.
    if (self) self->applyResult(result, runIds);
  };
  // Empties `pending`, so the ids had to be collected above.
  QCoro::Task<> run = analyze(std::move(pending), onResult, cancelled);
  try {
    co_await std::move(run);
  } catch (...) {
    // The exception stops here so the cleanup below still runs; otherwise isAnalyzing_ would stay
    // true and block every later run.
    logWarning(lcAiAnalysis(),
               QStringLiteral("[DesktopBatchQueue] Analysis run failed: %1").arg(errorText(std::current_exception())));
  }
  if (!self) co_return;
  isAnalyzing_ = false;
  banner_->hide();
  // Looks for items that were added while this run was busy.
  scheduleAutoAnalysis();
}

void DesktopBatchQueueScreen::applyResult(const BatchAnalysisResult& result, const QSet<QString>& runIds) {
  // Going through writeQueue() keeps a failed save from throwing back into the run that delivers
  // the result.
  writeQueue([&] { intake_.applyResult(result, runIds); });
  if (result.paymentLimitReached) {
    const QString n = QString::number(GeminiService::kPaymentLimit);
    MessageBar::show(this, tr3(this, QStringLiteral("이미지 한 장에서는 결제를 %1건까지만 추가해요").arg(n),
                               QStringLiteral("1枚の画像から追加できる支払いは%1件までです").arg(n),
                               QStringLiteral("Only the first %1 payments of an image are added").arg(n)));
  }
}

}  // namespace brumelo

#include "moc_desktop_batch_queue_screen.cpp"
