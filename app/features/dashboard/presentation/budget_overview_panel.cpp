/*
 * Draws the budget card from the model's current state: a spinner while loading, an error with a
 * retry button, a notice when no monthly budget is set, or the day's figures. Each draw builds a
 * new widget tree and hands it to setContent, so no label is updated in place and no widget
 * pointer is kept between draws. User actions go back to the model, and the card changes when the
 * model's budget or formatter does.
 */
#include "features/dashboard/presentation/budget_overview_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/budget/domain/no_budget_texts.h"
#include "features/dashboard/presentation/dashboard_tab_model.h"
#include "l10n/failure_text.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/error_view.h"

namespace brumelo {
namespace {

constexpr int kBudgetSpinner = 32;

// Each row is a label on the left and a value pushed to the right by the stretch. The value must
// arrive already formatted.
QWidget* infoRow(const QString& label, const QString& value, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(makeDashboardLabel(label, Metrics::textSmall, QFont::Normal, DashboardTextColor::secondary(), row));
  layout->addStretch(1);
  QLabel* valueLabel = makeDashboardLabel(value, Metrics::textSmall, QFont::DemiBold, {}, row);
  // The object name contains the visible label, as in "infoValue:월 예산", so changing a label also
  // changes the name by which its value is found.
  valueLabel->setObjectName(QStringLiteral("infoValue:") + label);
  layout->addWidget(valueLabel);
  return row;
}

}  // namespace

BudgetOverviewPanel::BudgetOverviewPanel(std::shared_ptr<DashboardTabModel> model, QWidget* parent)
    : DashboardCard(QStringLiteral("예산 현황"), QStringLiteral("account_balance_wallet"), parent),
      model_(std::move(model)) {
  setObjectName(QStringLiteral("budgetOverviewPanel"));
  // The formatter is tied in as well as the budget, because amounts are turned into text while
  // drawing and would otherwise keep their old format.
  redrawOn(model_, model_->budget());
  redrawOn(model_, model_->formatter());
  // The first draw is made here, so the card has content before any change arrives.
  draw();
}

// Colours and texts are fixed when the widgets are built, so a restyle rebuilds the content.
void BudgetOverviewPanel::restyle() { draw(); }

void BudgetOverviewPanel::draw() {
  const DashboardBudgetState& budget = model_->budget().state();
  // An absent state means the budget state could not be built at all, which differs from the error
  // case handled below: here the sentence is made from buildError, there the state brings its own
  // message.
  if (!budget.state) {
    setContent(errorView(errorSentence(budget.buildError, this)));
    return;
  }
  const DashboardUiState& state = *budget.state;
  // The loaded handler ignores the unpacked fields and takes the whole Loaded value instead.
  // Dereferencing as() is valid there because that handler runs only when Loaded is held.
  setContent(
      state.when([this]() -> QWidget* { return makeDashboardSpinner(kBudgetSpinner, Metrics::spaceXxl, this); },
                 [this, &state](auto&&...) -> QWidget* { return loadedView(*state.as<DashboardUiState::Loaded>()); },
                 [this](const QString& message) -> QWidget* { return errorView(message); }));
}

QWidget* BudgetOverviewPanel::noBudgetView(const DailyBudgetEntity& budget) {
  // Nothing is measured against a budget that is not set: no allowance, no overspending, no
  // warning; today's spending stands alone beside the way to set a budget.
  const CurrencyFormatter& formatter = model_->formatter().state();
  auto* view = new QWidget(this);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kDashboardLineGap);
  QLabel* notice =
      makeDashboardLabel(kNoBudgetSetText(this), Metrics::textBody, QFont::DemiBold, DashboardTextColor{}, view);
  notice->setObjectName(QStringLiteral("noBudgetText"));
  notice->setWordWrap(true);
  column->addWidget(notice);
  column->addSpacing(Metrics::spaceS);
  column->addWidget(infoRow(QStringLiteral("오늘 지출"), formatter.formatSigned(budget.spentToday), view));
  column->addWidget(infoRow(QStringLiteral("월 예산"), kNoBudgetShortText(this), view));
  // The button appears only when the model can open the settings; otherwise the notice and the two
  // rows stand alone.
  if (model_->canOpenBudgetSettings()) {
    column->addSpacing(Metrics::spaceS);
    auto* set = new QPushButton(kSetBudgetText(this), view);
    set->setObjectName(QStringLiteral("setBudgetButton"));
    setStyleRole(set, StyleRole::tonalButton);
    set->setAutoDefault(true);
    set->setCursor(Qt::PointingHandCursor);
    // Passing `this` as the context ends the connection with the panel, so the captured pointer is
    // not used after the panel is gone.
    connect(set, &QPushButton::clicked, this, [this] { model_->openBudgetSettings(); });
    column->addWidget(set, 0, Qt::AlignLeft);
  }
  return view;
}

QWidget* BudgetOverviewPanel::loadedView(const DashboardUiState::Loaded& loaded) {
  const CurrencyFormatter& formatter = model_->formatter().state();
  const DailyBudgetEntity& budget = loaded.dailyBudget;
  // This must come before any figure is judged: without a monthly budget, a negative remainder
  // would be drawn as overspending.
  if (!budget.hasMonthlyBudget()) return noBudgetView(budget);
  // Exactly 0 left is not over: it is drawn in teal without the extra word.
  const bool over = budget.remainingBudget < 0;
  const auto amountColor = DashboardTextColor::custom(QColor::fromRgba(over ? kDashboardRed : kDashboardTeal));

  auto* view = new QWidget(this);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kDashboardLineGap);
  column->addWidget(makeDashboardLabel(QStringLiteral("오늘 남은 예산"), Metrics::textSmall, QFont::Normal,
                                       DashboardTextColor::secondary(), view));
  // An overspent day reads as the magnitude in red followed by the word for "over", not as a minus.
  QLabel* remaining = makeDashboardLabel(formatter.format(budget.remainingBudget), Metrics::textFigureLarge,
                                         QFont::Bold, amountColor, view);
  remaining->setObjectName(QStringLiteral("remainingAmount"));
  column->addWidget(remaining);
  // With -3000 remaining, the card shows the figure for 3000 in red and this label under it. The
  // label carries the meaning for anyone who cannot tell the two colours apart.
  if (over) {
    QLabel* overLabel =
        makeDashboardLabel(QStringLiteral("초과"), Metrics::textSmall, QFont::DemiBold, amountColor, view);
    overLabel->setObjectName(QStringLiteral("overLabel"));
    column->addWidget(overLabel);
  }
  column->addSpacing(Metrics::spaceS);
  // The rows use formatSigned, unlike the large figure above: no word beside them would explain a
  // missing minus.
  column->addWidget(infoRow(QStringLiteral("일일 한도"), formatter.formatSigned(budget.dailyLimit), view));
  column->addWidget(infoRow(QStringLiteral("오늘 지출"), formatter.formatSigned(budget.spentToday), view));
  column->addWidget(infoRow(QStringLiteral("월 예산"), formatter.formatSigned(budget.monthlyBudget), view));
  column->addSpacing(Metrics::spaceS);

  auto* box = new QFrame(view);
  box->setObjectName(QStringLiteral("encouragementBox"));
  setStyleRole(box, StyleRole::accentTint);
  auto* boxLayout = new QHBoxLayout(box);
  boxLayout->setContentsMargins(Metrics::spaceM, Metrics::spaceS, Metrics::spaceM, Metrics::spaceS);
  QLabel* message = makeDashboardLabel(loaded.encouragementMessage, Metrics::textCaption, QFont::Normal,
                                       DashboardTextColor::secondary(), box);
  message->setObjectName(QStringLiteral("encouragementMessage"));
  // The message comes from the state and may be of any length; wrapping lets it grow downwards
  // instead of widening the card.
  message->setWordWrap(true);
  boxLayout->addWidget(message);
  column->addWidget(box);
  return view;
}

// Serves both a state that could not be built and a state that holds an error, so the retry is
// offered in either case.
QWidget* BudgetOverviewPanel::errorView(const QString& message) {
  // The dashboard's texts are Korean in every language, its retry among them.
  auto* view = new ErrorView(this, QStringLiteral("다시 시도"));
  view->setMessage(message);
  // The names are set on the inner label and button, so they can be found under this panel by the
  // part they play here.
  view->messageLabel()->setObjectName(QStringLiteral("errorMessage"));
  view->actionButton()->setObjectName(QStringLiteral("retryButton"));
  // Retrying only asks the model; the error stays in place until a change of the budget state
  // redraws the card.
  connect(view, &ErrorView::actionRequested, this, [this] { model_->retryBudget(); });
  return view;
}

}  // namespace brumelo

#include "moc_budget_overview_panel.cpp"
