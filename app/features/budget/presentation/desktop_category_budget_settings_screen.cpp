/*
 * Shows one of three stacked pages, busy, error or loaded, as the view model's state demands, and
 * turns what the user edits into intents. The pages are built once in the constructor; render()
 * fills and switches them, and only the list of tiles is built anew when the categories change.
 * Edits in the tiles and in the new category input go to the view model, and its new state comes
 * back through the listener into showLoaded(). Closing has its own order: the focused field gives
 * up its text, the pending writes go out, then the page is popped.
 */
#include "features/budget/presentation/desktop_category_budget_settings_screen.h"

#include <QApplication>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/budget/presentation/budget_app_bar.h"
#include "features/budget/presentation/category_budget_section.h"
#include "features/budget/presentation/category_budget_settings_view_model.h"
#include "features/budget/presentation/category_budget_tile.h"
#include "features/budget/presentation/new_category_input.h"
#include "l10n/texts.h"
#include "theme/style_role.h"
#include "widgets/empty_state.h"
#include "widgets/error_view.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_page.h"

namespace brumelo {

namespace cbs = category_budget_settings;

namespace {

constexpr int kCategoryBodyMaxWidth = 700;

// The won takes the final return, which also covers a value outside the three cases. Without a
// default label the compiler can warn when a new kind is added and not handled here.
QString tileCurrencySymbol(const CurrencyConfig& config) {
  switch (config.kind()) {
    case CurrencyKind::usd:
      return QStringLiteral("$");
    case CurrencyKind::jpy:
      return QStringLiteral("円");
    case CurrencyKind::krw:
      break;
  }
  return QStringLiteral("원");
}

// Centres `content` at most 700 wide.
QWidget* centredContent(QWidget* content) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  content->setMaximumWidth(kCategoryBodyMaxWidth);
  // The holder becomes the parent, so deleting the holder deletes the content too. rebuildList()
  // relies on this to drop a whole list with its tiles.
  content->setParent(holder);
  layout->addWidget(content, 1);
  return holder;
}

}  // namespace

DesktopCategoryBudgetSettingsScreen::DesktopCategoryBudgetSettingsScreen(
    std::shared_ptr<CategoryBudgetSettingsViewModel> viewModel, const CurrencyFormatter& formatter,
    BudgetNavigation navigation, QWidget* parent)
    : QWidget(parent), viewModel_(std::move(viewModel)), navigation_(std::move(navigation)) {
  setObjectName(QStringLiteral("DesktopCategoryBudgetSettingsScreen"));
  // Has to be set before render() below, which may build tiles that take the symbol. The formatter
  // itself is not kept.
  currencySymbol_ = tileCurrencySymbol(formatter.config());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeBudgetAppBar(
      this,
      tr3(this, QStringLiteral("카테고리 예산"), QStringLiteral("カテゴリー予算"), QStringLiteral("Category Budget")),
      [this] { closeScreen(); }));
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_, 1);

  loadingPage_ = makeBudgetBusyIndicator(pages_);
  pages_->addWidget(loadingPage_);

  auto* error = new ErrorView(pages_);
  error->setObjectName(QStringLiteral("categoryBudgetError"));
  errorPage_ = error;
  errorText_ = error->messageLabel();
  errorText_->setObjectName(QStringLiteral("errorMessage"));
  connect(error, &ErrorView::actionRequested, this, [this] { viewModel_->onIntent(cbs::ReloadCategories{}); });
  pages_->addWidget(errorPage_);

  loadedPage_ = new QWidget(pages_);
  auto* loadedLayout = new QVBoxLayout(loadedPage_);
  loadedLayout->setContentsMargins(0, 0, 0, 0);
  loadedLayout->setSpacing(0);
  auto* banner = new QLabel(
      tr3(this,
          QStringLiteral(
              "각 카테고리별로 예산을 설정하세요.\n예산을 설정하면 카테고리별 지출 현황을 확인할 수 있어요."),
          QStringLiteral(
              "各カテゴリーごとに予算を設定してください。\n予算を設定するとカテゴリーごとの支出状況を確認できます。"),
          QStringLiteral("Set a budget for each category.\nYou can track spending by category once budgets are set.")),
      loadedPage_);
  banner->setObjectName(QStringLiteral("categoryBudgetBanner"));
  banner->setWordWrap(true);
  setStyleRole(banner, StyleRole::noticeBanner);
  loadedLayout->addWidget(centredContent(banner));

  listScroll_ = makeScrollPage(loadedPage_);
  listScroll_->setObjectName(QStringLiteral("categoryBudgetList"));
  listScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  loadedLayout->addWidget(listScroll_, 1);

  // The list and this empty state both take the free height of the page; showLoaded() keeps
  // exactly one of them visible.
  emptyState_ = new EmptyState(
      QStringLiteral("category"),
      tr3(this, QStringLiteral("카테고리가 없습니다"), QStringLiteral("カテゴリーがありません"),
          QStringLiteral("No categories")),
      tr3(this, QStringLiteral("아래에서 새 카테고리를 추가하세요"),
          QStringLiteral("下から新しいカテゴリーを追加してください"), QStringLiteral("Add a new category below")),
      loadedPage_);
  emptyState_->setObjectName(QStringLiteral("categoryBudgetEmpty"));
  loadedLayout->addWidget(emptyState_, 1);

  // Each of the two change callbacks fills only its own field of the intent and leaves the other
  // at its default, so typing a name does not send an icon along.
  input_ = new NewCategoryInput(
      QStringLiteral("📁"), QString(),
      {.nameChanged = [this](const QString& name) { viewModel_->onIntent(cbs::UpdateNewCategoryInput{.name = name}); },
       .iconChanged = [this](const QString& icon) { viewModel_->onIntent(cbs::UpdateNewCategoryInput{.emoji = icon}); },
       .submit =
           [this] {
             // The new category is taken from the view model's state, not from the input field;
             // the typed name got there through nameChanged.
             const auto* loaded = viewModel_->state().as<CategoryBudgetSettingsUiState::Loaded>();
             if (!loaded) return;
             // Put together before any intent goes out, because `loaded` points into the state and
             // must not be read once an intent may have replaced it.
             const cbs::AddCategory add{loaded->newCategoryName, loaded->newCategoryEmoji};
             viewModel_->onIntent(add);
             viewModel_->onIntent(cbs::ClearNewCategoryInput{});
           }},
      loadedPage_);
  loadedLayout->addWidget(centredContent(input_));
  pages_->addWidget(loadedPage_);

  // The first render may build the list and set its tab order, so the app bar and all three pages
  // have to be in place before it.
  render(viewModel_->state());
  listener_ = viewModel_->addListener(
      [this](const CategoryBudgetSettingsUiState&, const CategoryBudgetSettingsUiState& next) { render(next); });
}

// The listener captures `this` and the view model is shared, so it must not stay registered after
// the page is gone.
DesktopCategoryBudgetSettingsScreen::~DesktopCategoryBudgetSettingsScreen() { viewModel_->removeListener(listener_); }

void DesktopCategoryBudgetSettingsScreen::closeScreen() {
  // The page that opened this one reads the budgets as soon as it is back. A field closed from the
  // keyboard still has the focus: taking it passes the typed amount on before the writes go out.
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  viewModel_->flushPendingWrites();
  navigation_.pop();
}

void DesktopCategoryBudgetSettingsScreen::render(const CategoryBudgetSettingsUiState& state) {
  if (const auto* loaded = state.as<CategoryBudgetSettingsUiState::Loaded>()) {
    // The page is filled before it is brought to the front, so its earlier contents are not shown
    // first.
    showLoaded(*loaded);
    pages_->setCurrentWidget(loadedPage_);
  } else if (const auto* error = state.as<CategoryBudgetSettingsUiState::Error>()) {
    errorText_->setText(error->message);
    pages_->setCurrentWidget(errorPage_);
  } else {
    pages_->setCurrentWidget(loadingPage_);
  }
}

// Brings the loaded page in line with the state, with as little rebuilding as possible. The tiles
// count as the same only if the ids agree in number and order: tiles a, b against categories b, a
// lead to a new list.
void DesktopCategoryBudgetSettingsScreen::showLoaded(const CategoryBudgetSettingsUiState::Loaded& loaded) {
  // On a first call without categories both sizes are 0 and this is true; the test for a list
  // widget below then still has the list built once.
  bool sameCategories = tiles_.size() == loaded.categories.size();
  // The flag in the condition ends the loop at the first difference and also guards the index:
  // with 3 tiles and 2 categories the loop never starts, so categories[2] is not read.
  for (size_t i = 0; sameCategories && i < tiles_.size(); ++i) {
    sameCategories = tiles_[i]->item().categoryId == loaded.categories[i].categoryId;
  }
  // Tiles are updated in place while the list stays the same, so a field being typed in keeps its focus.
  if (sameCategories && listScroll_->widget()) {
    for (size_t i = 0; i < tiles_.size(); ++i) tiles_[i]->setItem(loaded.categories[i]);
  } else {
    rebuildList(loaded.categories);
  }
  listScroll_->setVisible(!loaded.categories.empty());
  emptyState_->setVisible(loaded.categories.empty());
  // The state is written back into the input each time, which is how clearing it in the view model
  // reaches the fields.
  input_->setValues(loaded.newCategoryEmoji, loaded.newCategoryName);
}

void DesktopCategoryBudgetSettingsScreen::rebuildList(const std::vector<CategoryBudgetItem>& items) {
  // These pointers do not own the tiles, which belong to the list widget. They are dropped before
  // that list is replaced, so none is left pointing to a deleted tile.
  tiles_.clear();
  auto* list = new QWidget;
  auto* layout = new QVBoxLayout(list);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const CategoryBudgetItem& item : items) {
    // The callbacks run long after this loop, when `items` may be gone, so they hold their own
    // copy of the id.
    const QString id = item.categoryId;
    auto* tile = new CategoryBudgetTile(
        item, currencySymbol_,
        [this, id](std::optional<qint64> amount) {
          viewModel_->onIntent(cbs::UpdateCategoryBudget{.categoryId = id, .amount = amount});
        },
        [this, id](const QString& icon) {
          viewModel_->onIntent(cbs::UpdateCategoryEmoji{id, icon});
        },
        list);
    tiles_.push_back(tile);
    layout->addWidget(tile);
  }
  layout->addStretch(1);
  // Taken out first because setWidget() would delete the old list on the spot. With deleteLater()
  // it lives until control is back in the event loop, so a tile whose own callback led here can
  // finish.
  QWidget* old = listScroll_->takeWidget();
  listScroll_->setWidget(centredContent(list));
  if (old) old->deleteLater();
  // The list is built after the input under it; Tab reads it first, tile by tile, from the top.
  QWidget* before = findChild<QWidget*>(QStringLiteral("backButton"));
  // Links the controls into one chain, `before` being the last one placed: back button to the
  // first stop, first to second, and on into the next tile. Without a back button the first stop
  // only starts the chain.
  for (CategoryBudgetTile* tile : tiles_) {
    for (QWidget* stop : tile->findChildren<QWidget*>()) {
      // Controls that take the focus by click alone, or not at all, stay out of the chain.
      if (!(stop->focusPolicy() & Qt::TabFocus)) continue;
      if (before) setTabOrder(before, stop);
      before = stop;
    }
  }
}

}  // namespace brumelo

#include "moc_desktop_category_budget_settings_screen.cpp"
