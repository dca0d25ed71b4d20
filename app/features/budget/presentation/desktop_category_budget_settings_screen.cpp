#include "features/budget/presentation/desktop_category_budget_settings_screen.h"

#include <QApplication>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/currency/currency_providers.h"
#include "features/budget/presentation/budget_app_bar.h"
#include "features/budget/presentation/budget_labels.h"
#include "features/budget/presentation/category_budget_section.h"
#include "features/budget/presentation/category_budget_settings_view_model.h"
#include "features/budget/presentation/category_budget_tile.h"
#include "features/budget/presentation/new_category_input.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "widgets/material_icons.h"
#include "widgets/scroll_page.h"

namespace brumelo {

namespace cbs = category_budget_settings;

namespace {

constexpr int kCategoryBodyMaxWidth = 700;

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
QWidget* centredColumn(QWidget* content) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  content->setMaximumWidth(kCategoryBodyMaxWidth);
  content->setParent(holder);
  layout->addWidget(content, 1);
  return holder;
}

}  // namespace

DesktopCategoryBudgetSettingsScreen::DesktopCategoryBudgetSettingsScreen(ProviderContainer& scope,
                                                                         BudgetNavigation navigation, QWidget* parent)
    : QWidget(parent), scope_(scope), navigation_(std::move(navigation)) {
  setObjectName(QStringLiteral("DesktopCategoryBudgetSettingsScreen"));
  currencySymbol_ = tileCurrencySymbol(scope_.read(currencyFormatterProvider).config());
  const AppColors& colors = AppColors::of(this);
  const ColorScheme& scheme = AppTheme::active().colorScheme();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeBudgetAppBar(
      this,
      tr3(this, QStringLiteral("카테고리 예산"), QStringLiteral("カテゴリー予算"), QStringLiteral("Category Budget")),
      [this] { closeScreen(); }));
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] { closeScreen(); });
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_, 1);

  loadingPage_ = makeBudgetBusyIndicator(pages_);
  pages_->addWidget(loadingPage_);

  errorPage_ = new QWidget(pages_);
  errorPage_->setObjectName(QStringLiteral("categoryBudgetError"));
  auto* errorLayout = new QVBoxLayout(errorPage_);
  errorLayout->addStretch(1);
  auto* errorIcon = new QLabel(errorPage_);
  errorIcon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("error_outline"), scheme.error, 48));
  errorLayout->addWidget(errorIcon, 0, Qt::AlignHCenter);
  errorText_ = makeBudgetLabel(QString(), 14, QFont::Normal, scheme.error, errorPage_);
  errorText_->setObjectName(QStringLiteral("errorMessage"));
  errorText_->setAlignment(Qt::AlignCenter);
  errorText_->setWordWrap(true);
  errorLayout->addWidget(errorText_);
  auto* retry = new QPushButton(
      tr3(this, QStringLiteral("다시 시도"), QStringLiteral("再試行"), QStringLiteral("Retry")), errorPage_);
  retry->setObjectName(QStringLiteral("retryButton"));
  connect(retry, &QPushButton::clicked, this, [this] { viewModel().onIntent(cbs::ReloadCategories{}); });
  errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
  errorLayout->addStretch(1);
  pages_->addWidget(errorPage_);

  loadedPage_ = new QWidget(pages_);
  auto* loadedLayout = new QVBoxLayout(loadedPage_);
  loadedLayout->setContentsMargins(0, 0, 0, 0);
  loadedLayout->setSpacing(0);
  QColor bannerFill = scheme.surfaceContainerHighest;
  bannerFill.setAlphaF(0.5);
  QLabel* banner = makeBudgetLabel(
      tr3(this,
          QStringLiteral(
              "각 카테고리별로 예산을 설정하세요.\n예산을 설정하면 카테고리별 지출 현황을 확인할 수 있어요."),
          QStringLiteral(
              "各カテゴリーごとに予算を設定してください。\n予算を設定するとカテゴリーごとの支出状況を確認できます。"),
          QStringLiteral("Set a budget for each category.\nYou can track spending by category once budgets are set.")),
      13, QFont::Normal, colors.textSecondary(), loadedPage_);
  banner->setObjectName(QStringLiteral("categoryBudgetBanner"));
  banner->setWordWrap(true);
  banner->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 16px; }")
                            .arg(cssColor(bannerFill), cssColor(colors.textSecondary())));
  loadedLayout->addWidget(centredColumn(banner));

  listScroll_ = makeScrollPage(loadedPage_);
  listScroll_->setObjectName(QStringLiteral("categoryBudgetList"));
  listScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  loadedLayout->addWidget(listScroll_, 1);

  emptyState_ = new QWidget(loadedPage_);
  emptyState_->setObjectName(QStringLiteral("categoryBudgetEmpty"));
  auto* emptyLayout = new QVBoxLayout(emptyState_);
  emptyLayout->addStretch(1);
  auto* emptyIcon = new QLabel(emptyState_);
  emptyIcon->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("category"), colors.textTertiary(), 64));
  emptyLayout->addWidget(emptyIcon, 0, Qt::AlignHCenter);
  QLabel* emptyTitle = makeBudgetLabel(tr3(this, QStringLiteral("카테고리가 없습니다"),
                                           QStringLiteral("カテゴリーがありません"), QStringLiteral("No categories")),
                                       16, QFont::DemiBold, colors.textPrimary(), emptyState_);
  emptyLayout->addWidget(emptyTitle, 0, Qt::AlignHCenter);
  QLabel* emptyHint = makeBudgetLabel(
      tr3(this, QStringLiteral("아래에서 새 카테고리를 추가하세요"),
          QStringLiteral("下から新しいカテゴリーを追加してください"), QStringLiteral("Add a new category below")),
      13, QFont::Normal, colors.textSecondary(), emptyState_);
  emptyLayout->addWidget(emptyHint, 0, Qt::AlignHCenter);
  emptyLayout->addStretch(1);
  loadedLayout->addWidget(emptyState_, 1);

  input_ = new NewCategoryInput(
      QStringLiteral("📁"), QString(),
      {.nameChanged = [this](const QString& name) { viewModel().onIntent(cbs::UpdateNewCategoryInput{.name = name}); },
       .iconChanged = [this](const QString& icon) { viewModel().onIntent(cbs::UpdateNewCategoryInput{.emoji = icon}); },
       .submit =
           [this] {
             const auto* loaded =
                 scope_.read(categoryBudgetSettingsViewModelProvider).as<CategoryBudgetSettingsUiState::Loaded>();
             if (!loaded) return;
             const cbs::AddCategory add{loaded->newCategoryName, loaded->newCategoryEmoji};
             viewModel().onIntent(add);
             viewModel().onIntent(cbs::ClearNewCategoryInput{});
           }},
      loadedPage_);
  loadedLayout->addWidget(centredColumn(input_));
  pages_->addWidget(loadedPage_);

  render(scope_.read(categoryBudgetSettingsViewModelProvider));
  scope_
      .listen(categoryBudgetSettingsViewModelProvider,
              [this](const CategoryBudgetSettingsUiState*, const CategoryBudgetSettingsUiState& next) { render(next); })
      .bindTo(this);
}

CategoryBudgetSettingsViewModel& DesktopCategoryBudgetSettingsScreen::viewModel() const {
  return scope_.read(categoryBudgetSettingsViewModelProvider.notifier);
}

void DesktopCategoryBudgetSettingsScreen::closeScreen() {
  // The page that opened this one reads the budgets as soon as it is back. A field closed from the
  // keyboard still has the focus: taking it passes the typed amount on before the writes go out.
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  viewModel().flushPendingWrites();
  navigation_.pop();
}

void DesktopCategoryBudgetSettingsScreen::render(const CategoryBudgetSettingsUiState& state) {
  if (const auto* loaded = state.as<CategoryBudgetSettingsUiState::Loaded>()) {
    showLoaded(*loaded);
    pages_->setCurrentWidget(loadedPage_);
  } else if (const auto* error = state.as<CategoryBudgetSettingsUiState::Error>()) {
    errorText_->setText(error->message);
    pages_->setCurrentWidget(errorPage_);
  } else {
    pages_->setCurrentWidget(loadingPage_);
  }
}

void DesktopCategoryBudgetSettingsScreen::showLoaded(const CategoryBudgetSettingsUiState::Loaded& loaded) {
  bool sameCategories = tiles_.size() == loaded.categories.size();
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
  input_->setValues(loaded.newCategoryEmoji, loaded.newCategoryName);
}

void DesktopCategoryBudgetSettingsScreen::rebuildList(const std::vector<CategoryBudgetItem>& items) {
  tiles_.clear();
  auto* list = new QWidget;
  auto* layout = new QVBoxLayout(list);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const CategoryBudgetItem& item : items) {
    const QString id = item.categoryId;
    auto* tile = new CategoryBudgetTile(
        item, currencySymbol_,
        [this, id](std::optional<qint64> amount) {
          viewModel().onIntent(cbs::UpdateCategoryBudget{.categoryId = id, .amount = amount});
        },
        [this, id](const QString& icon) {
          viewModel().onIntent(cbs::UpdateCategoryEmoji{id, icon});
        },
        list);
    tiles_.push_back(tile);
    layout->addWidget(tile);
  }
  layout->addStretch(1);
  QWidget* old = listScroll_->takeWidget();
  listScroll_->setWidget(centredColumn(list));
  if (old) old->deleteLater();
}

}  // namespace brumelo
