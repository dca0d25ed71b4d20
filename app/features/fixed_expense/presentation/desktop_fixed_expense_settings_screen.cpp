#include "features/fixed_expense/presentation/desktop_fixed_expense_settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <variant>

#include "core/async.h"
#include "core/overloaded.h"
#include "core/router/focus_return.h"
#include "features/fixed_expense/presentation/day_picker_field.h"
#include "features/fixed_expense/presentation/fixed_expense_list_tile.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_view_model.h"
#include "l10n/failure_text.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/empty_state.h"
#include "widgets/error_view.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/page_chrome.h"
#include "widgets/plain_tool_tip.h"
#include "widgets/scroll_page.h"
#include "widgets/swipeable_delete_item.h"
#include "widgets/toggle_switch.h"

namespace brumelo {

namespace fs = fixed_expense_settings;

namespace {

constexpr int kSettingsMaxWidth = 800;
// Free space under the last row, so that the floating add button covers none of it.
constexpr int kListBottomSpace = 80;
// The share of a row's width that its delete action takes when the row is swiped open.
constexpr double kSwipeToDelete = 0.22;
// The add button's glyph, larger than an icon button's in its 56-point circle.
constexpr int kAddGlyph = 28;
enum SettingsPage { kSettingsLoading = 0, kSettingsError = 1, kSettingsLoaded = 2 };
enum LoadedContent { kEmptyContent = 0, kListContent = 1 };

}  // namespace

std::map<int, std::vector<FixedExpense>> groupFixedExpensesByPaymentDay(
    const std::vector<FixedExpense>& fixedExpenses) {
  std::vector<FixedExpense> sorted = fixedExpenses;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const FixedExpense& a, const FixedExpense& b) { return a.paymentDay < b.paymentDay; });
  std::map<int, std::vector<FixedExpense>> groups;
  for (FixedExpense& f : sorted) groups[f.paymentDay].push_back(std::move(f));
  return groups;
}

DesktopFixedExpenseSettingsScreen::DesktopFixedExpenseSettingsScreen(
    std::shared_ptr<FixedExpenseSettingsViewModel> viewModel, CurrencyFormatter formatter,
    FixedExpenseNavigation navigation, FixedExpenseDeleteConfirmation confirmDelete, QWidget* parent)
    : QWidget(parent),
      viewModel_(std::move(viewModel)),
      formatter_(std::move(formatter)),
      navigation_(std::move(navigation)),
      confirmDelete_(std::move(confirmDelete)) {
  setObjectName(QStringLiteral("DesktopFixedExpenseSettingsScreen"));
  const AppTheme& theme = AppTheme::active();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new AppBar(this, tr3(this, "고정지출 설정", "固定費設定", "Fixed Expense Settings"),
                         AppBar::Leading::back, [this] { refreshAndPop(); });
  bar->titleLabel()->setObjectName(QStringLiteral("settingsTitle"));
  layout->addWidget(bar);

  body_ = new QStackedWidget(this);
  body_->addWidget(makeBusyView(body_));
  body_->addWidget(buildErrorState());

  auto* loaded = new QWidget(body_);
  auto* loadedLayout = new QHBoxLayout(loaded);
  loadedLayout->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget(loaded);
  column->setMaximumWidth(kSettingsMaxWidth);
  loadedLayout->addWidget(column);
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(0);

  auto* header = new QFrame(column);
  header->setObjectName(QStringLiteral("totalHeader"));
  setStyleRole(header, StyleRole::tintedHeader);
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(Metrics::spaceXl, Metrics::spaceL, Metrics::spaceXl, Metrics::spaceL);
  auto* headerText = new QLabel(tr3(this, "매월 고정 지출", "毎月の固定費", "Monthly Fixed Expenses"), header);
  headerText->setObjectName(QStringLiteral("totalHeaderText"));
  setStyleRole(headerText, StyleRole::bodyLargeText);
  headerLayout->addWidget(headerText);
  headerLayout->addStretch();
  total_ = new QLabel(header);
  total_->setObjectName(QStringLiteral("totalAmount"));
  setStyleRole(total_, StyleRole::headlineAmount);
  headerLayout->addWidget(total_);
  columnLayout->addWidget(header);

  content_ = new QStackedWidget(column);
  content_->addWidget(buildEmptyState());
  listArea_ = makeScrollPage(content_);
  content_->addWidget(listArea_);
  columnLayout->addWidget(content_, 1);
  body_->addWidget(loaded);
  layout->addWidget(body_, 1);

  add_ = new QPushButton(this);
  add_->setObjectName(QStringLiteral("addButton"));
  setStyleRole(add_, StyleRole::floatingActionButton);
  add_->setIcon(MaterialIcons::instance().icon(QStringLiteral("add"), theme.colorScheme().onPrimary, kAddGlyph));
  add_->setIconSize(QSize(kAddGlyph, kAddGlyph));
  add_->setAccessibleName(tr3(this, "고정지출 등록", "固定費登録", "Add Fixed Expense"));
  setPlainToolTip(add_, add_->accessibleName());
  add_->setAutoDefault(true);  // Enter opens the form, as Space does
  connect(add_, &QPushButton::clicked, this, [this] { runGuarded(navigateToAdd()); });
  add_->hide();

  listener_ = viewModel_->addListener(
      [this](const FixedExpenseSettingsUiState&, const FixedExpenseSettingsUiState& next) { render(next); });
  render(viewModel_->state());
}

DesktopFixedExpenseSettingsScreen::~DesktopFixedExpenseSettingsScreen() { viewModel_->removeListener(listener_); }

QWidget* DesktopFixedExpenseSettingsScreen::buildErrorState() {
  auto* error = new ErrorView(body_);
  errorMessage_ = error->messageLabel();
  errorMessage_->setObjectName(QStringLiteral("settingsErrorMessage"));
  connect(error, &ErrorView::actionRequested, this, [this] { send(fs::LoadFixedExpenses{}); });
  return error;
}

QWidget* DesktopFixedExpenseSettingsScreen::buildEmptyState() {
  // The hint is Korean in every language.
  return new EmptyState(
      QStringLiteral("receipt_long"),
      tr3(this, "등록된 고정 지출이 없습니다", "登録された固定費がありません", "No fixed expenses registered"),
      QStringLiteral("+ 버튼을 눌러 추가하세요"), this);
}

void DesktopFixedExpenseSettingsScreen::send(const FixedExpenseSettingsIntent& intent) { viewModel_->onIntent(intent); }

void DesktopFixedExpenseSettingsScreen::render(const FixedExpenseSettingsUiState& state) {
  if (closed_) return;
  // Read again (after a form closed with a change), the list hides "고정지출 등록" while it loads:
  // the focus waits on the loading view and comes back to the button with the list. (A list
  // drawn over a list keeps its focus by the rows' keys, below.)
  std::optional<FocusKeeper> keep;
  if (!std::holds_alternative<fs::Loaded>(state) || body_->currentIndex() != kSettingsLoaded) keep.emplace(this);
  std::visit(overloaded{
                 [&](const fs::Loading&) {
                   body_->setCurrentIndex(kSettingsLoading);
                   hideAddButton();
                 },
                 [&](const fs::Error& e) {
                   errorMessage_->setText(e.message);
                   body_->setCurrentIndex(kSettingsError);
                   hideAddButton();
                 },
                 [&](const fs::Loaded& loaded) { renderLoaded(loaded); },
             },
             state);
}

void DesktopFixedExpenseSettingsScreen::hideAddButton() {
  // Hidden with the focus, the button would hand it on to the page's next control (the back
  // arrow), which a reader would announce: it goes to the page shown now instead.
  if (add_->hasFocus()) body_->currentWidget()->setFocus(Qt::OtherFocusReason);
  add_->hide();
}

void DesktopFixedExpenseSettingsScreen::renderLoaded(const fs::Loaded& loaded) {
  total_->setText(formatter_.format(loaded.totalAmount));
  if (loaded.fixedExpenses.empty()) {
    content_->setCurrentIndex(kEmptyContent);
  } else {
    // The list is replaced while a row's own handler may still be running (its switch sent the
    // change), so the old list goes on the next turn.
    // The focus stays on the row, its switch or its delete button that had it.
    FocusKeeper keepFocus(listArea_);
    if (QWidget* old = listArea_->takeWidget()) {
      old->hide();
      old->deleteLater();
    }
    listArea_->setWidget(buildList(loaded));
    content_->setCurrentIndex(kListContent);
    // The rows are made after the add button; Tab reaches the button, which floats at the
    // bottom, after the last row.
    if (const std::vector<FixedExpenseListTile*> rows = tiles(); !rows.empty()) {
      setTabOrder(rows.back()->activeSwitch(), add_);
    }
  }
  body_->setCurrentIndex(kSettingsLoaded);
  add_->show();
  placeAddButton();
  if (loaded.successMessage) {
    markAsChanged();
    const QString text = *loaded.successMessage == QLatin1String(FixedExpenseSettingsViewModel::kDeletedMessage)
                             ? tr3(this, "고정지출이 삭제되었습니다", "固定費が削除されました", "Fixed expense deleted")
                             : *loaded.successMessage;
    QPointer<DesktopFixedExpenseSettingsScreen> self(this);
    QTimer::singleShot(0, this, [self, text] {
      if (self && !self->closed_) self->showSuccessMessage(text);
    });
  }
}

void DesktopFixedExpenseSettingsScreen::showSuccessMessage(const QString& message) {
  MessageBar::show(this, message);
  send(fs::ClearInput{});
}

QWidget* DesktopFixedExpenseSettingsScreen::buildList(const fs::Loaded& loaded) {
  const CurrencyFormatter& formatter = formatter_;
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("fixedExpenseList"));
  auto* layout = new QVBoxLayout(list);
  layout->setContentsMargins(0, 0, 0, kListBottomSpace);
  layout->setSpacing(0);
  std::map<QString, Category> categories;
  for (const Category& c : loaded.categories) categories.emplace(c.id, c);
  for (const auto& [day, fixedExpenses] : groupFixedExpensesByPaymentDay(loaded.fixedExpenses)) {
    // Korean in every language.
    auto* band = new QLabel(DayPickerField::dayText(day), list);
    band->setObjectName(QStringLiteral("dayBand"));
    setStyleRole(band, StyleRole::sectionBand);
    layout->addWidget(band);
    for (const FixedExpense& f : fixedExpenses) {
      std::optional<Category> category;
      if (f.categoryId) {
        if (auto found = categories.find(*f.categoryId); found != categories.end()) category = found->second;
      }
      const QString id = f.id;
      const QString name = f.name;
      FixedExpenseListTile::Actions actions;
      actions.onTap = [this, id] { runGuarded(navigateToEdit(id)); };
      // The view model flips the stored flag; the switch's position is not needed.
      actions.onToggle = [this, id](bool) { toggleFixedExpense(id); };
      actions.onDelete = [this, id, name] { runGuarded(askToDelete(id, name)); };
      auto* tile = new FixedExpenseListTile(f, category, formatter, std::move(actions));
      auto* item = new SwipeableDeleteItem(
          tile, QStringLiteral("fixed_expense_") + id, [this, id] { deleteFixedExpense(id); },
          [this, name](QWidget* context) { return confirmDelete_(context, name); }, kSwipeToDelete, list);
      layout->addWidget(item);
    }
  }
  layout->addStretch();
  return list;
}

QCoro::Task<> DesktopFixedExpenseSettingsScreen::askToDelete(QString id, QString name) {
  QPointer<DesktopFixedExpenseSettingsScreen> self(this);
  const std::optional<bool> confirmed = co_await confirmDelete_(this, name);
  if (!self || self->closed_ || confirmed != true) co_return;
  deleteFixedExpense(id);
}

void DesktopFixedExpenseSettingsScreen::deleteFixedExpense(const QString& id) {
  const Result<Unit> deleted = viewModel_->deleteFixedExpense(id);
  if (deleted.isFailure()) showFailure(deleted.failureValue());
}

void DesktopFixedExpenseSettingsScreen::toggleFixedExpense(const QString& id) {
  const Result<FixedExpense> toggled = viewModel_->toggleActive(id);
  if (toggled.isFailure()) {
    showFailure(toggled.failureValue(),
                tr3(this, "자동 등록을 바꾸지 못했습니다. ", "自動登録を切り替えられませんでした。",
                    "Automatic registration could not be changed. "));
  }
}

void DesktopFixedExpenseSettingsScreen::showFailure(const Failure& failure, const QString& lead) {
  // A failure of our own (the row is gone) has no cause; the user reads the general sentence.
  const QString sentence =
      failure.cause == FailureCause::none ? failureCauseText(FailureCause::other, this) : failureText(failure, this);
  MessageBar::show(this, lead + sentence, MessageBar::Kind::failure);
}

QCoro::Task<> DesktopFixedExpenseSettingsScreen::navigateToAdd() {
  QPointer<DesktopFixedExpenseSettingsScreen> self(this);
  const QVariant answer = co_await navigation_.push(QStringLiteral("/fixed-expense/add"));
  if (!self || self->closed_ || !answer.toBool()) co_return;
  markAsChanged();
  send(fs::LoadFixedExpenses{});
}

QCoro::Task<> DesktopFixedExpenseSettingsScreen::navigateToEdit(QString id) {
  QPointer<DesktopFixedExpenseSettingsScreen> self(this);
  const QVariant answer = co_await navigation_.push(QStringLiteral("/fixed-expense/edit/") + id);
  if (!self || self->closed_ || !answer.toBool()) co_return;
  markAsChanged();
  send(fs::LoadFixedExpenses{});
}

void DesktopFixedExpenseSettingsScreen::refreshAndPop() {
  if (closed_) return;
  closed_ = true;
  if (changed_ && navigation_.fixedExpensesChanged) navigation_.fixedExpensesChanged();
  if (navigation_.pop) navigation_.pop();
}

std::vector<QLabel*> DesktopFixedExpenseSettingsScreen::dayBands() const {
  std::vector<QLabel*> out;
  if (QWidget* list = listArea_->widget()) {
    for (QLabel* band : list->findChildren<QLabel*>(QStringLiteral("dayBand"), Qt::FindDirectChildrenOnly)) {
      out.push_back(band);
    }
  }
  return out;
}

std::vector<SwipeableDeleteItem*> DesktopFixedExpenseSettingsScreen::swipeItems() const {
  std::vector<SwipeableDeleteItem*> out;
  if (QWidget* list = listArea_->widget()) {
    for (auto* item : list->findChildren<SwipeableDeleteItem*>(QString(), Qt::FindDirectChildrenOnly)) {
      out.push_back(item);
    }
  }
  return out;
}

std::vector<FixedExpenseListTile*> DesktopFixedExpenseSettingsScreen::tiles() const {
  std::vector<FixedExpenseListTile*> out;
  for (SwipeableDeleteItem* item : swipeItems()) out.push_back(static_cast<FixedExpenseListTile*>(item->row()));
  return out;
}

void DesktopFixedExpenseSettingsScreen::placeAddButton() {
  add_->move(width() - add_->width() - Metrics::spaceXxl, height() - add_->height() - Metrics::spaceXxl);
  add_->raise();
}

void DesktopFixedExpenseSettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeAddButton();
}

}  // namespace brumelo

#include "moc_desktop_fixed_expense_settings_screen.cpp"
