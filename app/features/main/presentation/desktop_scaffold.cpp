#include "features/main/presentation/desktop_scaffold.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedWidget>

#include "core/async.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "features/account/presentation/session_timer_widget.h"
#include "features/dashboard/presentation/desktop_dashboard_wrapper.h"
#include "features/expense/presentation/desktop_expense_wrapper.h"
#include "features/main/presentation/desktop_more_tab.h"
#include "features/main/presentation/desktop_router.h"
#include "services/expense_data_version.h"
#include "features/main/presentation/navigation_rail.h"
#include "features/main/presentation/placeholder_page.h"
#include "features/main/presentation/receipt_drop.h"
#include "features/main/presentation/selected_tab_index.h"
#include "features/main/presentation/sidebar_expense_button.h"
#include "features/main/presentation/sync_button.h"
#include "features/main/presentation/tab_selection.h"
#include "features/sync/presentation/sync_view_model.h"
#include "theme/style_role.h"

namespace brumelo {
namespace {

using TabScreenBuilder = QWidget* (*)(ProviderContainer&);

QWidget* tabPlaceholder(int index) {
  return new PlaceholderPage(desktopTabs()[static_cast<std::size_t>(index)].screenName, {});
}

// The screens of the five tabs, in rail order.
const std::array<TabScreenBuilder, kDesktopTabCount> kTabScreens{
    [](ProviderContainer& container) -> QWidget* { return new DesktopDashboardWrapper(container); },
    [](ProviderContainer&) { return tabPlaceholder(kCalendarTab); },  // DesktopCalendarScreen
    [](ProviderContainer& container) -> QWidget* {
      return new DesktopExpenseWrapper(
          makeExpenseTableViewModel(container), makeExpenseTableServices(container),
          {.push = [&container](const QString& location) { return desktopRouter(container).push(location); }});
    },
    [](ProviderContainer&) { return tabPlaceholder(kStatsTab); },  // DesktopStatsWrapper
    [](ProviderContainer& container) -> QWidget* { return new DesktopMoreTab(container); },
};

}  // namespace

DesktopScaffold::DesktopScaffold(ProviderContainer& container, const TabRefreshTable& refreshActions, QWidget* parent)
    : QWidget(parent), container_(container), refreshActions_(refreshActions) {
  setObjectName(QStringLiteral("DesktopScaffold"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  rail_ = new NavigationRail(this);
  connect(rail_, &NavigationRail::destinationSelected, this, [this](int index) { selectTab(index); });
  expenseButton_ = new SidebarExpenseButton([this](const QString& location) { push(location); }, rail_);
  syncButton_ = new SyncButton(container_, rail_);
  container_.attachTo(this);  // the session timer finds its container through its parents
  sessionTimer_ = new SessionTimerWidget(true, rail_);
  rail_->addBottomWidget(expenseButton_);
  rail_->addBottomWidget(syncButton_);
  rail_->addBottomWidget(sessionTimer_);
  layout->addWidget(rail_);
  layout->addWidget(makeDivider(this, /*vertical=*/true));

  stack_ = new QStackedWidget(this);
  stack_->setObjectName(QStringLiteral("tabStack"));
  for (const TabScreenBuilder build : kTabScreens) stack_->addWidget(build(container_));
  layout->addWidget(stack_, 1);

  drop_ = new ReceiptDropTarget([this] { return isCurrentPage(); },
                                [this](const QString& path) {
                                  push(QStringLiteral("/expense/add"), {{QStringLiteral("imagePath"), path}});
                                },
                                this);
  shortcuts_ = new DesktopShortcutFilter([this](QObject* receiver) { return shortcutsActiveFor(receiver); },
                                         [this](ShortcutAction action) { runShortcut(action); }, this);

  container_.listen(selectedTabIndexProvider, [this](const int*, const int& index) { showSelectedTab(index); })
      .bindTo(this);
  container_
      .listen(expenseDataVersionProvider,
              [this](const int* previous, const int& next) {
                if (previous && next > *previous) {
                  refreshTabIfNeeded(container_, container_.read(selectedTabIndexProvider), refreshActions_);
                }
              })
      .bindTo(this);
  showSelectedTab(container_.read(selectedTabIndexProvider));
  updateRail();
}

DesktopScaffold::~DesktopScaffold() = default;

void DesktopScaffold::selectTab(int index) { selectDesktopTab(container_, index, refreshActions_); }

void DesktopScaffold::runShortcut(ShortcutAction action) {
  switch (action) {
    case ShortcutAction::newExpense:
      push(QStringLiteral("/expense/add"));
      return;
    case ShortcutAction::selectTab0:
      selectTab(kDashboardTab);
      return;
    case ShortcutAction::selectTab1:
      selectTab(kCalendarTab);
      return;
    case ShortcutAction::selectTab2:
      selectTab(kExpenseTab);
      return;
    case ShortcutAction::selectTab3:
      selectTab(kStatsTab);
      return;
    case ShortcutAction::sync:
      // Also while a pull runs: the sync view model refuses it then.
      runGuarded(container_.read(syncViewModelProvider.notifier).syncNow());
      return;
    case ShortcutAction::search:
      push(QStringLiteral("/expense/search"));
      return;
    case ShortcutAction::settings:
      push(QStringLiteral("/settings"));
      return;
    case ShortcutAction::close:
      if (auto activator = container_.read(windowActivatorProvider)) {
        activator->closeWindow();
      } else {
        window()->close();
      }
      return;
  }
}

bool DesktopScaffold::isRailExtended() const { return rail_->isExtended(); }

bool DesktopScaffold::isDragging() const { return drop_->isDragging(); }

QWidget* DesktopScaffold::tabScreen(int index) const { return stack_->widget(index); }

bool DesktopScaffold::isCurrentPage() const {
  // Not visible also while the login gate hides the whole routed application.
  if (!isVisible()) return false;
  if (!container_.exists(desktopGoRouterProvider)) return true;
  return desktopRouter(container_).currentPage() == this;
}

bool DesktopScaffold::shortcutsActiveFor(QObject* receiver) const {
  // The router's host is hidden while the login gate stands in front of the main application.
  const QWidget* host = parentWidget();
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  if (!host || !widget || !host->isVisible()) return false;
  return widget->window() == host->window();
}

void DesktopScaffold::showSelectedTab(int index) {
  if (index < 0 || index >= kDesktopTabCount) return;
  stack_->setCurrentIndex(index);
  rail_->setSelectedIndex(index);
}

void DesktopScaffold::updateRail() {
  const bool extended = width() >= kExtendedRailFrom;
  rail_->setExtended(extended);
  expenseButton_->setExtended(extended);
  syncButton_->setExtended(extended);
  sessionTimer_->setExtended(extended);
}

void DesktopScaffold::push(const QString& location, QVariantMap extras) {
  pushRoute(container_, location, std::move(extras));
}

void DesktopScaffold::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateRail();
}

void DesktopScaffold::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  drop_->attach(window());
}

}  // namespace brumelo
