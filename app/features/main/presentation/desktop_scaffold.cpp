/*
 * Builds the main window's frame and keeps it in step with shared state in the provider container.
 * A rail click or a tab shortcut goes through selectTab() to selectDesktopTab(), while the stack
 * and the rail's highlight follow selectedTabIndexProvider through a listener, so a change made
 * elsewhere shows in the same way. Tab screens come from a table of builders indexed like the
 * stack, and each is built on first use. Listeners on the data version and on waiting fixed
 * expenses refresh the tab on show and the rail. The constructor makes the widgets before the
 * listeners and the first showSelectedTab(), which use them.
 */
#include "features/main/presentation/desktop_scaffold.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/currency/currency_providers.h"
#include "core/platform/platform_interfaces.h"
#include "core/platform/platform_services.h"
#include "core/router/focus_return.h"
#include "features/account/presentation/session_timer_widget.h"
#include "features/calendar/presentation/calendar_view_model.h"
#include "features/calendar/presentation/desktop_calendar_screen.h"
#include "features/dashboard/presentation/dashboard_tab_model.h"
#include "features/dashboard/presentation/desktop_dashboard_wrapper.h"
#include "features/dashboard/presentation/fixed_expense_wait_provider.h"
#include "features/expense/presentation/desktop_expense_wrapper.h"
#include "features/main/presentation/desktop_more_tab.h"
#include "features/main/presentation/desktop_router.h"
#include "services/app_config_service.h"
#include "services/category_service.h"
#include "services/expense_data_version.h"
#include "features/main/presentation/navigation_rail.h"
#include "features/main/presentation/receipt_drop.h"
#include "features/main/presentation/selected_tab_index.h"
#include "features/main/presentation/sidebar_expense_button.h"
#include "features/main/presentation/stats_tab_wiring.h"
#include "features/main/presentation/sync_button.h"
#include "features/main/presentation/tab_selection.h"
#include "features/statistics/presentation/desktop_stats_wrapper.h"
#include "features/statistics/presentation/stats_tab_model.h"
#include "features/statistics/presentation/yearly_chart_source.h"
#include "features/statistics/presentation/yearly_expense_bar_chart.h"
#include "features/sync/presentation/sync_view_model.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/tip_note.h"

namespace brumelo {
namespace {

using TabScreenBuilder = QWidget* (*)(ProviderContainer&, QWidget* parent);

// The More tab, told when the currency entry is to show or hide.
QWidget* makeMoreTab(ProviderContainer& container, QWidget* parent) {
  // The quota callback reads the config service each time it is called, so the tab gets the
  // current setting rather than the one from when it was built.
  MoreTabNavigation navigation;
  navigation.open = [&container](const QString& location) { pushRoute(container, location); };
  navigation.usageQuotaOn = [&container] { return container.read(appConfigServiceProvider)->rateLimitEnabled(); };
  auto* tab = new DesktopMoreTab(std::move(navigation), container.read(showCurrencySelectionProvider), parent);
  // The constructor above took the value of the moment; this listener passes on later changes. It
  // captures the raw tab pointer, so the subscription is bound to the tab.
  container.listen(showCurrencySelectionProvider, [tab](const bool*, const bool& show) { tab->setShowCurrency(show); })
      .bindTo(tab);
  return tab;
}

// The screens of the five tabs, in rail order.
const std::array<TabScreenBuilder, kDesktopTabCount> kTabScreens{
    [](ProviderContainer& container, QWidget* parent) -> QWidget* {
      return new DesktopDashboardWrapper(
          makeDashboardTabModel(container, [&container](const QString& location) { pushRoute(container, location); }),
          [&container](int year, QWidget* chartParent) -> QWidget* {
            // The wrapper supplies the year and the parent, so the chart belongs to the widget it
            // is shown in and not to the tab's slot.
            return new YearlyExpenseBarChart(
                makeYearlyChartSource(container,
                                      [&container](const QString& location) { pushRoute(container, location); }),
                year, chartParent);
          },
          parent);
    },
    [](ProviderContainer& container, QWidget* parent) -> QWidget* {
      return new DesktopCalendarScreen(
          makeCalendarViewModel(container), container.read(categoryServiceProvider),
          {.open = [&container](const QString& location) { pushRoute(container, location); }}, parent);
    },
    [](ProviderContainer& container, QWidget* parent) -> QWidget* {
      // Here the push callback returns what the router's push gives back, where the other tabs'
      // callbacks return nothing.
      return new DesktopExpenseWrapper(
          makeExpenseTableViewModel(container), makeExpenseTableServices(container),
          {.push = [&container](const QString& location) { return desktopRouter(container).push(location); }}, parent);
    },
    [](ProviderContainer& container, QWidget* parent) -> QWidget* {
      return new DesktopStatsWrapper(
          makeStatsTabModel(container, categoriesWithBudgetFollower(container)),
          {.push = [&container](const QString& location) { pushRoute(container, location); }}, parent);
    },
    [](ProviderContainer& container, QWidget* parent) -> QWidget* { return makeMoreTab(container, parent); },
};

}  // namespace

// The container and the refresh table are kept by reference, so both must outlive the scaffold.
DesktopScaffold::DesktopScaffold(ProviderContainer& container, const TabRefreshTable& refreshActions, QWidget* parent)
    : QWidget(parent), container_(container), refreshActions_(refreshActions) {
  setObjectName(QStringLiteral("DesktopScaffold"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  rail_ = new NavigationRail(this);
  // A click does not switch the stack directly: it takes the same path as a shortcut, so the
  // refresh check is not skipped.
  connect(rail_, &NavigationRail::destinationSelected, this, [this](int index) { selectTab(index); });
  expenseButton_ = new SidebarExpenseButton([this](const QString& location) { push(location); }, rail_);
  syncButton_ = new SyncButton(container_, rail_);
  sessionTimer_ = new SessionTimerWidget(std::make_shared<SessionScreenModel>(container_), true, rail_);
  // Under the extended sync button, what waits for a sync; the compact one says it in its tooltip.
  syncWait_ = new TipNote(
      QStringLiteral("schedule"), [this] { return fixedExpensesWaitSentence(syncWait_); }, rail_);
  syncWait_->setObjectName(QStringLiteral("syncWaitNote"));
  syncWait_->setFixedWidth(NavigationRail::kExtendedWidth - 2 * Metrics::spaceM);
  // The note's text callback hands on syncWait_ itself, so the text can be asked for only after
  // that member is assigned.
  syncWait_->refresh();
  rail_->addBottomWidget(expenseButton_);
  rail_->addBottomWidget(syncButton_);
  rail_->addBottomWidget(syncWait_);
  rail_->addBottomWidget(sessionTimer_);
  layout->addWidget(rail_);
  layout->addWidget(makeDivider(this, /*vertical=*/true));

  stack_ = new QStackedWidget(this);
  stack_->setObjectName(QStringLiteral("tabStack"));
  // A tab's screen is made when it is first shown (or asked for): start-up makes and reads only
  // the selected tab's. Each is made inside its slot, so it is styled once, in place.
  for (int index = 0; index < kDesktopTabCount; ++index) {
    // Slots are added in tab order, which makes a stack index equal to a tab index; tabScreen()
    // and showSelectedTab() depend on this.
    auto* slot = new QWidget(stack_);
    auto* slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(slot);
  }
  layout->addWidget(stack_, 1);
  // Focus that loses its control (a page closed over a rebuilt list, an overlay gone) lands in the
  // tab on show, never on the rail.
  setFocusHome(this, stack_);

  // A drop counts only while the scaffold is the page on show. The file's path travels to the
  // add-expense route as the extra "imagePath".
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
                // A refresh needs a known earlier version and a higher new one: 4 to 5 refreshes,
                // while a first value, or 5 to 5, does not. Only the selected tab is handled here;
                // the others get their check when selectTab() picks them.
                if (previous && next > *previous) {
                  refreshTabIfNeeded(container_, container_.read(selectedTabIndexProvider), refreshActions_);
                }
              })
      .bindTo(this);
  container_
      .listen(
          fixedExpensesWaitProvider,
          [this](const bool*, const bool& waiting) {
            // The flag is stored because updateRail() also runs on resizes, when no new value
            // arrives. This callback reaches the rail, its buttons, the timer and the note, so
            // they have to be created before it is registered.
            waitingForSync_ = waiting;
            updateRail();
          },
          true)
      .bindTo(this);
  // Shows the tab that is already selected in the container, which builds the first screen.
  showSelectedTab(container_.read(selectedTabIndexProvider));
  updateRail();
}

DesktopScaffold::~DesktopScaffold() = default;

// Leaves stack and rail alone; they follow through the listener on the selected index.
void DesktopScaffold::selectTab(int index) { selectDesktopTab(container_, index, refreshActions_); }

// Called by the key filter with an action already matched. The first four tabs have an action
// each, the More tab has none of its own; it is reached through the settings route.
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
      // Without a window activator from the platform, the top-level widget is closed directly.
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

QWidget* DesktopScaffold::tabScreen(int index) {
  if (index < 0 || index >= kDesktopTabCount) return nullptr;
  // A reference into screens_, so the assignment below also stores the new screen and a later call
  // returns the same one. Index 2 builds the expense wrapper once, in slot 2; index 5 has already
  // returned null.
  QWidget*& screen = screens_[static_cast<std::size_t>(index)];
  if (!screen) {
    QWidget* slot = stack_->widget(index);
    screen = kTabScreens[static_cast<std::size_t>(index)](container_, slot);
    slot->layout()->addWidget(screen);
  }
  return screen;
}

bool DesktopScaffold::isCurrentPage() const {
  // Not visible also while the login gate hides the whole routed application.
  if (!isVisible()) return false;
  // Before the router exists, no page pushed through it can cover the scaffold, so being visible
  // is enough.
  if (!container_.exists(desktopGoRouterProvider)) return true;
  return desktopRouter(container_).currentPage() == this;
}

// Asks the parent and not the scaffold itself, which may be covered by another page while the
// shortcuts should still work. Without a parent, or for a receiver that is no widget, they are
// off. Keys in another top-level window are left to that window.
bool DesktopScaffold::shortcutsActiveFor(QObject* receiver) const {
  // The router's host is hidden while the login gate stands in front of the main application.
  const QWidget* host = parentWidget();
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  if (!host || !widget || !host->isVisible()) return false;
  return widget->window() == host->window();
}

void DesktopScaffold::showSelectedTab(int index) {
  // An index outside the tabs leaves the present tab on show.
  if (index < 0 || index >= kDesktopTabCount) return;
  // Fills the slot before the stack turns to it, or the first visit would show an empty page.
  tabScreen(index);
  stack_->setCurrentIndex(index);
  rail_->setSelectedIndex(index);
}

void DesktopScaffold::updateRail() {
  // Measured on the scaffold's own width: 1199 gives the compact rail, 1200 the extended one. All
  // rail parts switch together, and the note needs both the extended rail and a waiting sync.
  const bool extended = width() >= kExtendedRailFrom;
  rail_->setExtended(extended);
  expenseButton_->setExtended(extended);
  syncButton_->setExtended(extended);
  sessionTimer_->setExtended(extended);
  syncWait_->setVisible(extended && waitingForSync_);
}

void DesktopScaffold::push(const QString& location, QVariantMap extras) {
  pushRoute(container_, location, std::move(extras));
}

void DesktopScaffold::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The width is already the new one here, so the rail changes as soon as a resize crosses the
  // limit.
  updateRail();
}

void DesktopScaffold::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The top-level window is looked up on show, since the scaffold may be placed in its window only
  // after construction.
  drop_->attach(window());
}

}  // namespace brumelo

#include "moc_desktop_scaffold.cpp"
