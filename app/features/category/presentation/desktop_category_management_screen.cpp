/*
 * Draws the category page from the view model's state and turns user actions into intents. A click
 * or a dialog answer goes through send to the view model, and its listener then calls render and
 * showMessages with the new state. renderLoaded compares that state with what is on screen and
 * rebuilds the rows or opens and closes dialogs where the two differ. The dialogs and the
 * processing layer are held in QPointers, which turn null when the widget is deleted, so a null
 * pointer means that nothing is open.
 */
#include "features/category/presentation/desktop_category_management_screen.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/dialog_wait.h"
#include "core/overloaded.h"
#include "core/router/focus_return.h"
#include "features/category/presentation/category_delete_dialog.h"
#include "features/category/presentation/category_edit_dialog.h"
#include "features/category/presentation/category_reorder_list.h"
#include "features/category/presentation/category_tile.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/entry_dialog.h"
#include "widgets/error_view.h"
#include "widgets/input_barrier.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/page_chrome.h"
#include "widgets/plain_tool_tip.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

namespace cm = category_management;

constexpr int kCategoryColumnWidth = 700;
constexpr int kCategoryRoomUnderList = 80;
constexpr int kCategoryAddGlyph = 24;
// The answer of a dialog that the page closed because the state moved on (saved, deleted).
constexpr int kClosedByPage = 2;

QLabel* categorySectionHeader(const QString& text, QWidget* parent) {
  auto* header = new QLabel(text, parent);
  header->setWordWrap(true);
  setStyleRole(header, StyleRole::sectionBand);
  return header;
}

// What a rebuild of the lists depends on: every shown field of every category, in order.
QStringList listSignature(const std::vector<Category>& categories) {
  // One entry per category makes a changed order or count show up as a difference. The \x1f
  // separators keep the fields apart: without them the id "1" with the name "2a" would look the
  // same as the id "12" with the name "a". The last letter is d for a default category and c for a
  // custom one.
  QStringList out;
  for (const Category& c : categories) {
    out << c.id + u'\x1f' + c.name + u'\x1f' + c.emoji + (c.isDefault ? u'd' : u'c');
  }
  return out;
}

template <class Dialog>
void closeDialog(QPointer<Dialog>& dialog) {
  // The answer kClosedByPage tells awaitDialog to send no cancel intent. The pointer is cleared
  // right after, so renderLoaded can open another dialog in the same pass.
  if (dialog) dialog->done(kClosedByPage);
  dialog = nullptr;
}

void dropLayer(QPointer<InputBarrier>& layer) {
  if (!layer) return;
  // deleteLater acts only once control is back in the event loop, so the layer is hidden first and
  // is gone from the screen at once.
  layer->hide();
  layer->deleteLater();
  layer = nullptr;
}

}  // namespace

DesktopCategoryManagementScreen::DesktopCategoryManagementScreen(std::shared_ptr<CategoryManagementViewModel> viewModel,
                                                                 CategoryManagementNavigation navigation,
                                                                 QWidget* parent)
    : QWidget(parent), viewModel_(std::move(viewModel)), navigation_(std::move(navigation)) {
  setObjectName(QStringLiteral("DesktopCategoryManagementScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* appBar = new AppBar(this, tr3(this, "카테고리 관리", "カテゴリー管理", "Category Management"),
                            AppBar::Leading::back, navigation_.pop);
  outer->addWidget(appBar);

  stage_ = new QWidget(this);
  stage_->installEventFilter(this);
  pages_ = new QStackedLayout(stage_);
  busy_ = makeBusyView(stage_);
  pages_->addWidget(busy_);
  error_ = new ErrorView(stage_);
  connect(error_, &ErrorView::actionRequested, this, [this] { send(cm::LoadCategories{}); });
  pages_->addWidget(error_);
  QScrollArea* scroll = makeScrollPage(stage_);
  loadedPage_ = scroll;
  // The bottom margin is larger than a plain inset would need: it is the room under the last row,
  // in the area where the add button floats.
  listsColumn_ =
      addCentredColumn(scroll, kCategoryColumnWidth,
                       QMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, kCategoryRoomUnderList));
  pages_->addWidget(scroll);
  outer->addWidget(stage_, 1);

  // The button is a child of the stage but is in no layout, so it lies over the current page and
  // has to be positioned by placeAddButton.
  add_ = new QPushButton(stage_);
  add_->setObjectName(QStringLiteral("addCategoryButton"));
  setStyleRole(add_, StyleRole::floatingActionButton);
  add_->setIcon(MaterialIcons::instance().icon(QStringLiteral("add"), AppTheme::active().colorScheme().onPrimary,
                                               kCategoryAddGlyph));
  add_->setIconSize(QSize(kCategoryAddGlyph, kCategoryAddGlyph));
  add_->setAccessibleName(tr3(this, "카테고리 추가", "カテゴリー追加", "Add Category"));
  setPlainToolTip(add_, add_->accessibleName());
  // With autoDefault on, a focused QPushButton is clicked by Enter and Return as well as by Space.
  add_->setAutoDefault(true);
  connect(add_, &QPushButton::clicked, this, [this] { send(cm::OpenAddDialog{}); });
  add_->hide();

  // render has to come first: showMessages can make the view model replace the state that `next`
  // refers to, so nothing may read `next` after it. The direct render below draws the state the
  // page starts with and shows no message bar.
  listener_ = viewModel_->addListener([this](const CategoryManagementUiState&, const CategoryManagementUiState& next) {
    render(next);
    showMessages(next);
  });
  render(viewModel_->state());
}

// The view model is shared and can outlive the page, while the listener captures `this`, so it
// must be removed here.
DesktopCategoryManagementScreen::~DesktopCategoryManagementScreen() { viewModel_->removeListener(listener_); }

// These three are defined here because turning a QPointer into a plain pointer needs the complete
// type, which the header only declares. They return null while nothing is open.
CategoryEditDialog* DesktopCategoryManagementScreen::editDialog() const { return editDialog_; }
CategoryDeleteDialog* DesktopCategoryManagementScreen::deleteDialog() const { return deleteDialog_; }
InputBarrier* DesktopCategoryManagementScreen::processingLayer() const { return processing_; }

void DesktopCategoryManagementScreen::send(const CategoryManagementIntent& intent) { viewModel_->onIntent(intent); }

bool DesktopCategoryManagementScreen::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed. Returning true for it would keep the resize from reaching the
  // stage.
  if (watched == stage_ && event->type() == QEvent::Resize) placeAddButton();
  return QWidget::eventFilter(watched, event);
}

void DesktopCategoryManagementScreen::placeAddButton() {
  // Bottom right corner, inset by spaceXxl: on a stage 1000 wide, a button 56 wide with an inset
  // of 24 would start at x = 1000 - 56 - 24 = 920. The raise keeps it above the pages, which are
  // its siblings.
  add_->move(stage_->width() - add_->width() - Metrics::spaceXxl,
             stage_->height() - add_->height() - Metrics::spaceXxl);
  add_->raise();
  // The processing layer stays above the button.
  if (processing_) processing_->raise();
}

// The messages are copied first: telling of the change makes the view model read its categories
// again, which replaces the state they are in.
void DesktopCategoryManagementScreen::showMessages(const CategoryManagementUiState& state) {
  const auto* loaded = std::get_if<cm::Loaded>(&state);
  if (!loaded) return;
  const std::optional<QString> success = loaded->successMessage;
  const std::optional<QString> failure = loaded->errorMessage;
  if (success) {
    if (navigation_.dataChanged) navigation_.dataChanged();
    MessageBar::show(this, *success, MessageBar::Kind::success);
  }
  if (failure) MessageBar::show(this, *failure, MessageBar::Kind::failure);
}

void DesktopCategoryManagementScreen::render(const CategoryManagementUiState& state) {
  std::visit(overloaded{
                 [this](const cm::Loading&) {
                   // Open dialogs and the processing layer are left alone while loading. The next
                   // Loaded or Error state decides what becomes of them.
                   pages_->setCurrentWidget(busy_);
                   add_->hide();
                 },
                 [this](const cm::Error& error) {
                   error_->setMessage(error.message);
                   pages_->setCurrentWidget(error_);
                   add_->hide();
                   // No dialog belongs to an error state, so both are closed by the page and send
                   // no cancel intent.
                   closeDialog(editDialog_);
                   closeDialog(deleteDialog_);
                   dropLayer(processing_);
                 },
                 [this](const cm::Loaded& loaded) { renderLoaded(loaded); },
             },
             state);
}

void DesktopCategoryManagementScreen::renderLoaded(const cm::Loaded& state) {
  pages_->setCurrentWidget(loadedPage_);
  // A state that differs only in its dialogs, messages or processing flag gives the same
  // signature, and the existing rows are kept.
  const QStringList signature = listSignature(state.categories);
  if (signature != shownList_) {
    shownList_ = signature;
    // The focus stays on the row (or its button) that had it, wherever the row went.
    FocusKeeper keepFocus(loadedPage_);
    rebuildLists(state);
  }
  add_->show();
  placeAddButton();

  // The processing layer goes first, so the focus it held is back where it was before a dialog
  // opens and remembers it.
  if (!state.isProcessing) dropLayer(processing_);
  // One edit layer serves both dialogs: the add dialog is the edit dialog without a category.
  const std::optional<Category> editing = state.editingCategory;
  const bool wantEdit = state.showAddDialog || editing.has_value();
  // An open dialog fits if it is of the same kind (add or edit) and, for an edit, has the same
  // category id. With the dialog open for id 7 and the state editing id 9, the kinds agree but the
  // ids do not, so it is closed and a new one opens below. If the state asks for both add and
  // edit, edit wins.
  const bool editMatches = editDialog_ && editDialog_->editing().has_value() == editing.has_value() &&
                           (!editing || editDialog_->editing()->id == editing->id);
  if (!wantEdit || !editMatches) closeDialog(editDialog_);
  if (wantEdit && !editDialog_) {
    if (editing) {
      // The id is copied because the callback runs later, when the state it came from may have
      // been replaced.
      const QString id = editing->id;
      editDialog_ = new CategoryEditDialog(this, editing, [this, id](const QString& name, const QString& emoji) {
        send(cm::UpdateCategory{id, name, emoji});
      });
      // The dialog is open in the state as well as on screen, so a cancel has to be sent as an
      // intent. Otherwise the state would go on asking for the dialog.
      runGuarded(awaitDialog(editDialog_, cm::CloseEditDialog{}));
    } else {
      editDialog_ = new CategoryEditDialog(this, std::nullopt, [this](const QString& name, const QString& emoji) {
        send(cm::AddCategory{name, emoji});
      });
      runGuarded(awaitDialog(editDialog_, cm::CloseAddDialog{}));
    }
  }
  // Matching by id keeps the dialog, and what was chosen in it, across states about the same
  // category.
  const bool deleteMatches =
      deleteDialog_ && state.deleteInfo && deleteDialog_->info().category.id == state.deleteInfo->category.id;
  if (!state.deleteInfo || !deleteMatches) closeDialog(deleteDialog_);
  if (state.deleteInfo && !deleteDialog_) {
    const QString id = state.deleteInfo->category.id;
    deleteDialog_ = new CategoryDeleteDialog(this, *state.deleteInfo, state.getMovableCategories(id),
                                             [this, id](const QString& target) {
                                               send(cm::DeleteCategory{id, target});
                                             });
    runGuarded(awaitDialog(deleteDialog_, cm::CloseDeleteDialog{}));
  }
  // Done on every pass, so a dialog that stays open follows the start and the end of an operation.
  if (editDialog_) editDialog_->setProcessing(state.isProcessing);
  if (deleteDialog_) deleteDialog_->setProcessing(state.isProcessing);
  // Over the whole window, the dialogs too.
  if (state.isProcessing && !processing_) processing_ = InputBarrier::processing(window());
  placeAddButton();
}

QCoro::Task<> DesktopCategoryManagementScreen::awaitDialog(EntryDialog* dialog, CategoryManagementIntent onCancel) {
  // The page can be destroyed while the coroutine is suspended, so after the wait it may be
  // reached only through this pointer. `onCancel` is taken by value, which keeps it alive in the
  // coroutine frame after the caller has returned.
  QPointer<DesktopCategoryManagementScreen> self(this);
  const std::optional<int> answer = co_await openAndWait(dialog);
  // Cancel, Esc or a click beside the card; a dialog the page closed has nothing more to say.
  if (self && answer && *answer != kClosedByPage) self->send(onCancel);
}

void DesktopCategoryManagementScreen::rebuildLists(const cm::Loaded& state) {
  // Deletion is deferred so that a row whose own handler led to this rebuild stays valid until
  // that handler has returned. Hiding the old rows takes them off the screen right away.
  if (lists_) {
    lists_->hide();
    lists_->deleteLater();
  }
  // Both point into the widget just discarded. customList_ stays null when there are no custom
  // categories, so users of customList() must check it.
  customList_ = nullptr;
  defaultTiles_.clear();
  lists_ = new QWidget(listsColumn_->parentWidget());
  auto* column = new QVBoxLayout(lists_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceS);
  const auto tile = [this](const Category& category, bool deletable, QWidget* parent) {
    // Left empty for a default category, which gives a row without a delete button. The callbacks
    // hold their own copy of the category, independent of the state's lifetime.
    std::function<void()> onDelete;
    if (deletable) onDelete = [this, category] { send(cm::OpenDeleteDialog{category}); };
    return new CategoryTile(
        category, [this, category] { send(cm::OpenEditDialog{category}); }, std::move(onDelete), parent);
  };

  column->addWidget(categorySectionHeader(tr3(this, "사용자 정의 카테고리 (길게 눌러 순서 변경 · 키보드: Ctrl+↑/↓)",
                                              "カスタムカテゴリー（長押しで順序変更・キーボード: Ctrl+↑/↓）",
                                              "Custom Categories (long press to reorder · keyboard: Ctrl+↑/↓)"),
                                          lists_));
  const std::vector<Category> custom = state.customCategories();
  if (custom.empty()) {
    auto* empty = new QLabel(QStringLiteral("사용자 정의 카테고리가 없습니다.\n+ 버튼을 눌러 추가해보세요!"), lists_);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setContentsMargins(0, Metrics::spaceXxl, 0, Metrics::spaceXxl);
    setStyleRole(empty, StyleRole::secondaryText);
    column->addWidget(empty);
  } else {
    customList_ = new CategoryReorderList([this](int from, int to) { send(cm::ReorderCategories{from, to}); }, lists_);
    for (const Category& c : custom) customList_->addTile(tile(c, true, customList_));
    column->addWidget(customList_);
  }
  column->addWidget(
      categorySectionHeader(tr3(this, "기본 카테고리", "デフォルトカテゴリー", "Default Categories"), lists_));
  // Default rows go straight into the column and not into a reorder list, so they cannot be moved.
  for (const Category& c : state.defaultCategories()) {
    CategoryTile* row = tile(c, false, lists_);
    defaultTiles_.push_back(row);
    column->addWidget(row);
  }
  // Takes up the spare height, so a short list stays at the top.
  column->addStretch();
  listsColumn_->addWidget(lists_);
  lists_->show();
  // The add button comes after the rows in the Tab chain, as on the page.
  QWidget* last = defaultTiles_.empty() ? nullptr : defaultTiles_.back();
  if (last) {
    // Ends on the last button found in the row, or on the row itself if it has none, so that Tab
    // passes the row's own buttons before it reaches the add button.
    QWidget* lastButton = last;
    for (QWidget* w : last->findChildren<QPushButton*>()) lastButton = w;
    QWidget::setTabOrder(lastButton, add_);
  }
}

}  // namespace brumelo

#include "moc_desktop_category_management_screen.cpp"
