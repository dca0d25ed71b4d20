/*
 * Draws the budget settings page and replaces its whole body each time a state is rendered. The
 * constructor sets up the app bar and the scroll area, draws the current state and then
 * subscribes; after that each notification goes through stateChanged(), which shows messages and
 * decides whether render() runs. Clicks start coroutines that open a dialog or push another page
 * and then send intents to the view model, whose new states come back through the same listener. A
 * coroutine can outlive the page, so it holds the page in a QPointer and tests it after a wait
 * before going on.
 */
#include "features/budget/presentation/desktop_budget_settings_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/router/focus_return.h"
#include "features/budget/presentation/budget_amount_dialog.h"
#include "features/budget/presentation/budget_app_bar.h"
#include "features/budget/presentation/budget_colors.h"
#include "features/budget/presentation/budget_settings_view_model.h"
#include "features/budget/presentation/budget_summary_card.h"
#include "features/budget/presentation/category_budget_section.h"
#include "features/budget/presentation/installment_section.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/click_card.h"
#include "widgets/error_view.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_page.h"

namespace brumelo {

namespace bs = budget_settings;

namespace {

constexpr int kSectionGap = Metrics::spaceL;
constexpr int kBodyMaxWidth = 700;
// The budget amount, the largest figure of the page.
constexpr int kBudgetAmountText = 28;

const Texts kMonthlyBudget{"월 예산", "月予算", "Monthly Budget"};

ClickCard* makeMonthlyBudgetCard(qint64 monthlyBudget, const CurrencyFormatter& formatter, QWidget* parent) {
  const AppColors& colors = AppColors::of(parent);
  auto* card = new ClickCard({}, parent);
  card->setObjectName(QStringLiteral("monthlyBudgetCard"));
  card->setFill(colors.cardBackground());
  card->setBorder(colors.border());
  card->setRadius(Metrics::radiusLarge);
  const QString title = kMonthlyBudget(parent);
  // The card is a single button, so its accessible name is put together from the title and the
  // formatted amount; the tooltip has the title alone.
  card->setAccessibleName(nameWithValue(title, formatter.format(monthlyBudget)));
  card->setToolTip(title);
  // The key is the same at each build, which lets render() find this card again in a new body
  // after the old card is gone.
  setFocusKey(card, QStringLiteral("budget/monthly"));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(Metrics::spaceXl, Metrics::spaceL, Metrics::spaceXl, Metrics::spaceL);
  layout->setSpacing(Metrics::spaceS);
  auto* head = new QHBoxLayout;
  head->setSpacing(Metrics::spaceS);
  head->addWidget(makePlainLabel(title, Metrics::textBody, QFont::Medium, colors.textSecondary(), card));
  auto* edit = new QLabel(card);
  edit->setPixmap(MaterialIcons::instance().pixmap(QStringLiteral("edit"), colors.textSecondary(), Metrics::iconSmall));
  head->addWidget(edit);
  head->addStretch(1);
  layout->addLayout(head);
  QColor amountColor = AppTheme::active().colorScheme().onSurface;
  // Only an amount of exactly 0 takes the fainter colour; it is still written out as a formatted
  // 0.
  if (monthlyBudget == 0) amountColor = colors.textTertiary();
  QLabel* amount = makePlainLabel(formatter.format(monthlyBudget), kBudgetAmountText, QFont::Bold, amountColor, card);
  amount->setObjectName(QStringLiteral("monthlyBudgetAmount"));
  layout->addWidget(amount);
  return card;
}

// Answers one of two kinds of widget: the busy indicator while the fixed expenses load, else a
// clickable row. The return type is therefore a plain QWidget, and the caller has to find out
// whether there is a button to connect.
QWidget* makeFixedExpenseRow(const BudgetSettingsUiState::Loaded& loaded, const CurrencyFormatter& formatter,
                             QWidget* parent) {
  if (loaded.isFixedExpensesLoading) return makeBudgetBusyIndicator(parent);
  const AppColors& colors = AppColors::of(parent);
  auto* row = new ClickCard({}, parent);
  row->setObjectName(QStringLiteral("fixedExpenseRow"));
  row->setFill(colors.cardBackground());
  row->setBorder(colors.border());
  const QString title =
      tr3(parent, QStringLiteral("고정지출"), QStringLiteral("固定費"), QStringLiteral("Fixed Expenses"));
  row->setAccessibleName(title);
  row->setToolTip(title);
  setFocusKey(row, QStringLiteral("budget/fixedExpenses"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceM, Metrics::spaceM);
  layout->setSpacing(Metrics::spaceS);
  layout->addWidget(makePlainLabel(title, Metrics::textBodyLarge, QFont::DemiBold, colors.textPrimary(), row));
  layout->addStretch(1);
  // The count depends on the list alone, so it can stand beside a failure text as well as beside a
  // total. Three expenses read "3개", "3件" or "3" by language; an empty list has no count label.
  if (!loaded.fixedExpenses.empty()) {
    const QString count = QString::number(loaded.fixedExpenses.size());
    QLabel* countLabel = makePlainLabel(tr3(parent, count + QStringLiteral("개"), count + QStringLiteral("件"), count),
                                        Metrics::textSmall, QFont::Normal, colors.textSecondary(), row);
    countLabel->setObjectName(QStringLiteral("fixedExpenseCount"));
    layout->addWidget(countLabel);
  }
  if (!loaded.fixedExpensesFailure.isEmpty()) {
    // A total that could not be read is said, never shown as 0.
    QLabel* failure = makePlainLabel(loaded.fixedExpensesFailure, Metrics::textSmall, QFont::Normal,
                                     colors.textPrimary(), row);
    failure->setObjectName(QStringLiteral("fixedExpensesFailure"));
    failure->setWordWrap(true);
    setStyleRole(failure, StyleRole::errorLabel);
    // The stretch of 2 against the spacer's 1 gives a long message the larger share of the spare
    // width to wrap in.
    layout->addWidget(failure, 2);
    row->setAccessibleDescription(loaded.fixedExpensesFailure);
  } else {
    QLabel* total = makePlainLabel(formatter.format(loaded.totalFixedExpense), Metrics::textBodyLarge,
                                   QFont::DemiBold, budgetColors::fixedExpense(), row);
    total->setObjectName(QStringLiteral("fixedExpenseTotal"));
    layout->addWidget(total);
  }
  auto* chevron = new QLabel(row);
  chevron->setPixmap(
      MaterialIcons::instance().pixmap(QStringLiteral("chevron_right"), colors.textSecondary(), Metrics::icon));
  layout->addWidget(chevron);
  return row;
}

}  // namespace

DesktopBudgetSettingsScreen::DesktopBudgetSettingsScreen(std::shared_ptr<BudgetSettingsViewModel> viewModel,
                                                         CurrencyFormatter formatter, CategoryIconOf categoryIcon,
                                                         BudgetNavigation navigation, QWidget* parent)
    : QWidget(parent),
      viewModel_(std::move(viewModel)),
      formatter_(std::move(formatter)),
      categoryIcon_(std::move(categoryIcon)),
      navigation_(std::move(navigation)) {
  setObjectName(QStringLiteral("DesktopBudgetSettingsScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeBudgetAppBar(
      this, tr3(this, QStringLiteral("예산 설정"), QStringLiteral("予算設定"), QStringLiteral("Budget Setup")),
      [this] { navigation_.go(QStringLiteral("/")); }));
  scroll_ = makeScrollPage(this);
  scroll_->setObjectName(QStringLiteral("budgetSettingsScroll"));
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(scroll_, 1);

  // render() reads the scroll bar, so scroll_ has to exist by now. Drawing before subscribing
  // gives the page a body at once, without waiting for the first change.
  render(viewModel_->state());
  listener_ = viewModel_->addListener([this](const BudgetSettingsUiState& previous, const BudgetSettingsUiState& next) {
    stateChanged(&previous, next);
  });
}

// The view model is shared and can live longer than the page, for one through the copy held by a
// running editBudget(). The listener captures `this`, so it has to be removed here or a later
// state would call into a destroyed page.
DesktopBudgetSettingsScreen::~DesktopBudgetSettingsScreen() { viewModel_->removeListener(listener_); }

// Decides what a new state does to the page. Saved gives a message and a fresh load, an error
// after Saving gives only a message, and the rest is drawn by render().
void DesktopBudgetSettingsScreen::stateChanged(const BudgetSettingsUiState* previous,
                                               const BudgetSettingsUiState& state) {
  if (state.as<BudgetSettingsUiState::Saved>()) {
    MessageBar::show(this,
                     tr3(this, QStringLiteral("예산이 저장되었습니다"), QStringLiteral("予算が保存されました"),
                         QStringLiteral("Budget saved")),
                     MessageBar::Kind::success);
    // Saved is neither Loaded nor Error, so this draws the busy view. It comes before the intent
    // because a state reported while the intent is being handled would otherwise be drawn over by
    // this older one.
    render(state);
    runGuarded(viewModel_->onIntent(bs::LoadBudget{}));
    return;
  }
  // The message is shown for each error, but the error view replaces the body only when the state
  // before was not Saving.
  if (const auto* error = state.as<BudgetSettingsUiState::Error>()) {
    MessageBar::show(this, error->message, MessageBar::Kind::failure);
    // A failed save keeps the page: the budget as stored comes back right after the error.
    if (previous && previous->as<BudgetSettingsUiState::Saving>()) return;
  }
  render(state);
}

// Builds the new body first, then notes the focus and the scroll position of the old one, swaps
// the two and puts both back. A state that is neither Loaded nor Error ends in the busy indicator.
void DesktopBudgetSettingsScreen::render(const BudgetSettingsUiState& state) {
  QWidget* next = nullptr;
  if (const auto* loaded = state.as<BudgetSettingsUiState::Loaded>()) {
    next = buildLoaded(*loaded);
  } else if (const auto* error = state.as<BudgetSettingsUiState::Error>()) {
    next = buildError(error->message);
  } else {
    next = makeBudgetBusyIndicator(nullptr);
  }
  // The focus has to be looked up before setWidget() below, which destroys the page the scroll
  // area held and the focused control with it.
  QWidget* focus = QApplication::focusWidget();
  const bool hadFocus = body_ && body_->isAncestorOf(focus);
  // A control without a key leaves the remembered key alone. During a save the focus goes from the
  // card with "budget/monthly" to the busy body, which has no such key; the key is kept through
  // that render, and the next Loaded body finds its card by it.
  if (hadFocus && !focusKey(focus).isEmpty()) bodyFocusKey_ = focusKey(focus);
  const int scrolled = scroll_->verticalScrollBar()->value();
  if (body_) body_->deleteLater();
  auto* page = new QWidget;
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceXxl);
  centre->addStretch(0);
  next->setParent(page);
  next->setMaximumWidth(kBodyMaxWidth);
  centre->addWidget(next, 1, Qt::AlignTop);
  centre->addStretch(0);
  scroll_->setWidget(page);
  body_ = page;
  // The bar clamps the value to its present range: a position of 400 becomes 150 on a body that
  // scrolls only to 150.
  scroll_->verticalScrollBar()->setValue(scrolled);
  // The focus stays on the same control of the new body (the card whose amount was saved), else
  // goes to its first control; a busy body holds it until its controls come.
  if (hadFocus) {
    // The key is cleared only once its control was found, so a failed search leaves it for the
    // next render.
    if (focusByKey(page, bodyFocusKey_)) {
      bodyFocusKey_.clear();
    } else {
      focusFirstControl(page);
    }
  }
}

// Puts the sections together from top to bottom. The category budgets, the fixed expenses and the
// installments each have their own loading flag, so one can still be busy while the others show
// their data. The column has no parent until render() takes it in.
QWidget* DesktopBudgetSettingsScreen::buildLoaded(const BudgetSettingsUiState::Loaded& loaded) {
  const CurrencyFormatter& formatter = formatter_;
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("budgetSettingsBody"));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ClickCard* budgetCard = makeMonthlyBudgetCard(loaded.monthlyBudget, formatter, column);
  connect(budgetCard, &QAbstractButton::clicked, this, &DesktopBudgetSettingsScreen::editBudget);
  layout->addWidget(budgetCard);
  layout->addSpacing(kSectionGap);

  layout->addWidget(new CategoryBudgetSection(loaded.categoryBudgets, loaded.isCategoryBudgetsLoading,
                                              loaded.categoryBudgetsFailure, formatter,
                                              [this] { openCategoryBudgets(); }, column));
  layout->addSpacing(kSectionGap);

  QWidget* fixedRow = makeFixedExpenseRow(loaded, formatter, column);
  // While the fixed expenses load, the row is the busy indicator; the cast then gives null and
  // nothing is connected.
  if (auto* clickable = qobject_cast<QAbstractButton*>(fixedRow)) {
    connect(clickable, &QAbstractButton::clicked, this, [this] { openFixedExpenses(); });
  }
  layout->addWidget(fixedRow);
  layout->addSpacing(kSectionGap);

  auto* installments = new InstallmentSection(
      loaded.installments, loaded.totalInstallment, loaded.isInstallmentsLoading, formatter, categoryIcon_,
      [this](const Expense& expense) {
        // The address of an expense page is made from its id, so a click on an expense without one
        // does nothing.
        if (expense.id) openExpense(*expense.id);
      },
      column);
  layout->addWidget(installments);
  // An empty section hides itself. Adding its gap all the same would leave two gaps in a row,
  // since the one under the fixed expenses is already there.
  if (!installments->isEmptySection()) layout->addSpacing(kSectionGap);

  // What is left after the fixed expenses is worked out only from a total that was read.
  if (loaded.fixedExpensesFailure.isEmpty())
    layout->addWidget(new BudgetSummaryCard(loaded.monthlyBudget, loaded.totalFixedExpense, formatter, column));
  layout->addStretch(1);
  return column;
}

QWidget* DesktopBudgetSettingsScreen::buildError(const QString& message) {
  auto* error = new ErrorView(nullptr);
  error->setObjectName(QStringLiteral("budgetSettingsError"));
  error->messageLabel()->setObjectName(QStringLiteral("errorMessage"));
  error->setMessage(message);
  // The retry sends the same intent as the reload after a save. What comes of it arrives through
  // the listener, which then replaces this view.
  connect(error, &ErrorView::actionRequested, this, [this] { runGuarded(viewModel_->onIntent(bs::LoadBudget{})); });
  return error;
}

// Does nothing unless the state is Loaded, because the dialog starts from the loaded amount. This
// matters since the method is public and can be called while the page is busy or shows an error.
void DesktopBudgetSettingsScreen::editBudget() {
  const auto* loaded = viewModel_->state().as<BudgetSettingsUiState::Loaded>();
  if (!loaded) return;
  // The page and the amount are passed as parameters, not captured: a coroutine keeps its
  // parameters in its own frame, while captures would go with the temporary lambda at the end of
  // this statement. The other coroutines below follow the same pattern.
  runGuarded([](QPointer<DesktopBudgetSettingsScreen> self, qint64 current) -> QCoro::Task<> {
    const std::optional<qint64> amount = co_await BudgetAmountDialog::ask(self, current);
    // The test is on the optional and not on the number, so an answer of 0 goes on and is saved as
    // a budget of 0.
    if (!amount || !self) co_return;
    // Kept alive for the write even if the page closes meanwhile.
    const std::shared_ptr<BudgetSettingsViewModel> vm = self->viewModel_;
    // SaveBudget carries no amount of its own, so the update has to be through before the save is
    // sent.
    co_await vm->onIntent(bs::UpdateBudget{*amount});
    if (!self) co_return;
    co_await vm->onIntent(bs::SaveBudget{});
  }(this, loaded->monthlyBudget));
}

void DesktopBudgetSettingsScreen::openCategoryBudgets() {
  runGuarded([](QPointer<DesktopBudgetSettingsScreen> self) -> QCoro::Task<> {
    // The wait lasts until the push completes; then only the category budgets are read again, not
    // the whole page.
    co_await self->navigation_.push(QStringLiteral("/budget/category"));
    if (!self) co_return;
    co_await self->viewModel_->onIntent(bs::LoadCategoryBudgets{});
  }(this));
}

void DesktopBudgetSettingsScreen::openExpense(qint64 expenseId) {
  runGuarded([](QPointer<DesktopBudgetSettingsScreen> self, qint64 id) -> QCoro::Task<> {
    // An id of 42 opens "/expense/42".
    co_await self->navigation_.push(QStringLiteral("/expense/") + QString::number(id));
    if (!self) co_return;
    // The expense may have been edited, paid off or deleted there: its series, its category's
    // spending and the month's installments are read again.
    co_await self->viewModel_->onIntent(bs::LoadBudget{});
  }(this, expenseId));
}

void DesktopBudgetSettingsScreen::openFixedExpenses() {
  runGuarded([](QPointer<DesktopBudgetSettingsScreen> self) -> QCoro::Task<> {
    co_await self->navigation_.push(QStringLiteral("/budget/fixed-expense"));
    if (!self) co_return;
    // The two reads run one after the other, and the second starts only if the page is still there
    // after the first.
    co_await self->viewModel_->onIntent(bs::LoadFixedExpenses{});
    if (!self) co_return;
    co_await self->viewModel_->onIntent(bs::LoadCategoryBudgets{});
  }(this));
}

}  // namespace brumelo

#include "moc_desktop_budget_settings_screen.cpp"
