#include "features/dashboard/presentation/budget_overview_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/currency/currency_providers.h"
#include "core/error.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "l10n/failure_text.h"

namespace brumelo {
namespace {

QWidget* infoRow(const QString& label, const QString& value, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(makeDashboardLabel(label, 13, QFont::Normal, AppColors::of(row).textSecondary(), row));
  layout->addStretch(1);
  QLabel* valueLabel = makeDashboardLabel(value, 13, QFont::DemiBold, {}, row);
  valueLabel->setObjectName(QStringLiteral("infoValue:") + label);
  layout->addWidget(valueLabel);
  return row;
}

}  // namespace

BudgetOverviewPanel::BudgetOverviewPanel(ProviderContainer& container, QWidget* parent)
    : DashboardCard(QStringLiteral("예산 현황"), QStringLiteral("account_balance_wallet"), parent),
      container_(container) {
  setObjectName(QStringLiteral("budgetOverviewPanel"));
  container_.listen(currencyFormatterProvider, [this](const CurrencyFormatter*, const CurrencyFormatter&) { draw(); })
      .bindTo(this);
  subscribe();
}

void BudgetOverviewPanel::subscribe() {
  // A view model that cannot be built (a service of the fetch failed to come up) is an error to
  // show with its retry, not a panel that never leaves its spinner.
  try {
    subscription_ = container_.listen(
        dashboardViewModelProvider,
        [this](const DashboardUiState*, const DashboardUiState& next) {
          state_ = next;
          draw();
        },
        true);
    buildError_.clear();
  } catch (...) {
    state_.reset();
    buildError_ = errorSentence(std::current_exception(), this);
  }
  draw();
}

void BudgetOverviewPanel::retry() {
  if (!buildError_.isNull()) {
    container_.invalidate(dashboardViewModelProvider);
    subscribe();
    return;
  }
  container_.read(dashboardViewModelProvider.notifier).onIntent(dashboard::RefreshDashboard{});
}

void BudgetOverviewPanel::restyle() { draw(); }

void BudgetOverviewPanel::draw() {
  if (!state_) {
    setContent(errorView(buildError_));
    return;
  }
  setContent(state_->when([this]() -> QWidget* { return makeDashboardSpinner(32, 24, this); },
                          [this](auto&&...) -> QWidget* { return loadedView(*state_->as<DashboardUiState::Loaded>()); },
                          [this](const QString& message) -> QWidget* { return errorView(message); }));
}

QWidget* BudgetOverviewPanel::loadedView(const DashboardUiState::Loaded& loaded) {
  const CurrencyFormatter formatter = container_.read(currencyFormatterProvider);
  const AppColors& colors = AppColors::of(this);
  const DailyBudgetEntity& budget = loaded.dailyBudget;
  const bool over = budget.remainingBudget < 0;
  const QColor amountColor = QColor::fromRgba(over ? kDashboardRed : kDashboardTeal);

  auto* view = new QWidget(this);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addWidget(
      makeDashboardLabel(QStringLiteral("오늘 남은 예산"), 13, QFont::Normal, colors.textSecondary(), view));
  // An overspent day reads as the magnitude in red followed by the word for "over", not as a minus.
  QLabel* remaining = makeDashboardLabel(formatter.format(budget.remainingBudget), 28, QFont::Bold, amountColor, view);
  remaining->setObjectName(QStringLiteral("remainingAmount"));
  column->addWidget(remaining);
  if (over) {
    QLabel* overLabel = makeDashboardLabel(QStringLiteral("초과"), 13, QFont::DemiBold, amountColor, view);
    overLabel->setObjectName(QStringLiteral("overLabel"));
    column->addWidget(overLabel);
  }
  column->addSpacing(10);
  column->addWidget(infoRow(QStringLiteral("일일 한도"), formatter.formatSigned(budget.dailyLimit), view));
  column->addWidget(infoRow(QStringLiteral("오늘 지출"), formatter.formatSigned(budget.spentToday), view));
  column->addWidget(infoRow(QStringLiteral("월 예산"), formatter.formatSigned(budget.monthlyBudget), view));
  column->addSpacing(10);

  auto* box = new QFrame(view);
  box->setObjectName(QStringLiteral("encouragementBox"));
  QColor tint = QColor::fromRgba(kDashboardTeal);
  tint.setAlphaF(0.06);
  box->setStyleSheet(
      QStringLiteral("QFrame#encouragementBox { background: %1; border-radius: 8px; }").arg(cssColor(tint)));
  auto* boxLayout = new QHBoxLayout(box);
  boxLayout->setContentsMargins(12, 10, 12, 10);
  QLabel* message = makeDashboardLabel(loaded.encouragementMessage, 12, QFont::Normal, colors.textSecondary(), box);
  message->setObjectName(QStringLiteral("encouragementMessage"));
  message->setWordWrap(true);
  boxLayout->addWidget(message);
  column->addWidget(box);
  return view;
}

QWidget* BudgetOverviewPanel::errorView(const QString& message) {
  auto* view = new QWidget(this);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 16, 0, 16);
  column->setSpacing(8);
  QLabel* text = makeDashboardLabel(message, 13, QFont::Normal, AppColors::of(this).textSecondary(), view);
  text->setObjectName(QStringLiteral("errorMessage"));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* retryButton = new QPushButton(QStringLiteral("다시 시도"), view);
  retryButton->setObjectName(QStringLiteral("retryButton"));
  setStyleRole(retryButton, StyleRole::textButton);
  connect(retryButton, &QPushButton::clicked, this, &BudgetOverviewPanel::retry);
  column->addWidget(retryButton, 0, Qt::AlignCenter);
  return view;
}

}  // namespace brumelo
