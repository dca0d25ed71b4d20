/*
 * Turns the application's locations into pages. desktopRoutes lists the patterns, each with a
 * builder that takes the route's state, reads what the page needs from the container and, for most
 * pages, hands over callbacks that lead back to the router. Some builders also listen to a
 * provider, to keep an open page in step with changed data, and bind that subscription to the
 * page. The callbacks keep a plain pointer to the container, so the container has to outlive the
 * pages.
 */
#include "features/main/presentation/desktop_routes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "data/data_providers.h"
#include "core/platform/platform_services.h"
#include "features/account/presentation/account_view_model.h"
#include "features/account/presentation/brand_marks.h"
#include "features/account/presentation/desktop_account_screen.h"
#include "features/account/presentation/desktop_debug_menu_screen.h"
#include "features/account/presentation/session_screen_model.h"
#include "features/bulk_entry/presentation/desktop_bulk_expense_screen.h"
#include "features/category/presentation/desktop_category_management_screen.h"
#include "features/data_transfer/presentation/desktop_data_management_screen.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/expense/presentation/expense_search_period.h"
#include "features/expense/presentation/expense_search_screen.h"
#include "services/expense_data_version.h"
#include "services/long_operation_guard.h"
#include "features/expense_entry/presentation/desktop_expense_entry_screen.h"
#include "services/categories_notifier.h"
#include "services/category_service.h"
#include "features/fixed_expense/presentation/desktop_fixed_expense_entry_screen.h"
#include "features/fixed_expense/presentation/desktop_fixed_expense_settings_screen.h"
#include "features/fixed_expense/presentation/fixed_expense_entry_view_model.h"
#include "features/fixed_expense/presentation/fixed_expense_refresh.h"
#include "features/fixed_expense/presentation/fixed_expense_settings_view_model.h"
#include "features/main/presentation/budget_scopes.h"
#include "features/main/presentation/desktop_router.h"
#include "features/main/presentation/desktop_scaffold.h"
#include "features/main/presentation/desktop_settings_screen.h"
#include "features/main/presentation/route_arguments.h"
#include "features/main/presentation/desktop_tabs.h"
#include "features/main/presentation/tab_selection.h"
#include "features/notification/presentation/desktop_notification_settings_screen.h"
#include "features/receipt/presentation/desktop_batch_queue_screen.h"
#include "features/receipt/presentation/desktop_usage_screen.h"
#include "features/settings/data/package_info.h"
#include "features/settings/presentation/currency_settings_model.h"
#include "features/settings/presentation/desktop_app_info_screen.h"
#include "features/settings/presentation/desktop_currency_settings_screen.h"
#include "features/settings/presentation/desktop_display_settings_screen.h"
#include "features/settings/presentation/desktop_help_screen.h"
#include "features/settings/presentation/display_settings_model.h"
#include "features/statistics/presentation/category_analysis_loads.h"
#include "features/statistics/presentation/desktop_category_analysis_screen.h"
#include "features/statistics/presentation/desktop_category_detail_screen.h"
#include "features/statistics/presentation/desktop_weekly_summary_screen.h"
#include "services/ad_service.h"
#include "services/device_id_service.h"

namespace brumelo {
namespace {

// Short names for the second column of the route table at the end.
constexpr PageTransition R = PageTransition::slideFromRight;
constexpr PageTransition B = PageTransition::slideFromBottom;
constexpr PageTransition F = PageTransition::fade;

QWidget* scaffold(const RouteState& state) { return new DesktopScaffold(*state.container); }

QWidget* settings(const RouteState& state) {
  ProviderContainer* container = state.container;
  // This page does not pop to leave. The More tab is selected first and only then does the router
  // go to the scaffold, so the choice is already made when the scaffold shows.
  return new DesktopSettingsScreen([container] {
    selectDesktopTab(*container, kMoreTab);
    desktopRouter(*container).go(QStringLiteral("/"));
  });
}

QWidget* budgetSettings(const RouteState& state) { return budgetSettingsPage(*state.container); }

QWidget* categoryBudgetSettings(const RouteState& state) { return categoryBudgetSettingsPage(*state.container); }

QWidget* categoryManagement(const RouteState& state) {
  ProviderContainer* container = state.container;
  // Held here as well as by the page, because the listener below needs the model too.
  std::shared_ptr<CategoryManagementViewModel> model = makeCategoryManagementViewModel(*container);
  auto* page = new DesktopCategoryManagementScreen(
      model, {.pop = [container] { desktopRouter(*container).pop(); },
              .dataChanged = [container] { notifyExpenseDataChanged(*container); }});
  // A category deleted meanwhile (a pull) leaves the list.
  container
      ->listen(expenseDataVersionProvider,
               [weak = std::weak_ptr(model)](const int*, const int&) {
                 // The weak pointer keeps the subscription from holding the model alive; once the
                 // model is gone, lock gives null and nothing is called.
                 if (const auto alive = weak.lock()) alive->followCategories();
               })
      .bindTo(page);
  return page;
}

// The entry screen answers its route with what it closes with.
QWidget* expenseEntry(const RouteState& state, const ExpenseEntryArguments& arguments) {
  ProviderContainer* container = state.container;
  ExpenseEntryScreenArguments screen;
  // Three routes end here: add fills these from the extras, detail sets just viewExpenseId, and
  // edit sets just editExpenseId.
  screen.editExpenseId = arguments.editExpenseId;
  screen.viewExpenseId = arguments.viewExpenseId;
  screen.parsedData = arguments.parsedData;
  screen.imagePath = arguments.imagePath;
  screen.date = arguments.date;
  // The two listeners below capture the page as a plain pointer and rely on bindTo to end with it;
  // without that, a change of day or data after the page closed would reach a deleted widget.
  auto* page = new DesktopExpenseEntryScreen(
      makeExpenseEntryViewModel(*container), makeExpenseEntryServices(*container), std::move(screen),
      [container](QVariant result) { desktopRouter(*container).pop(std::move(result)); },
      container->read(clockProvider));
  // A form left open across midnight says its date against the new day.
  container->listen(currentDayProvider, [page](const QDate*, const QDate&) { page->followDay(); }).bindTo(page);
  // A category deleted meanwhile (a pull, another screen) is no longer offered.
  container->listen(expenseDataVersionProvider, [page](const int*, const int&) { page->followCategories(); })
      .bindTo(page);
  return page;
}

// Extras carry what does not fit in a path. The batch screen's openEntry, for one, pushes this
// location with a map of them.
QWidget* expenseAdd(const RouteState& state) {
  return expenseEntry(state, ExpenseEntryArguments::fromExtras(state.extras));
}

QWidget* expenseSearch(const RouteState& state) {
  ProviderContainer* container = state.container;
  // Year, month and day become a preset period for the view model, while category and autoFocus go
  // straight to the screen.
  const ExpenseSearchArguments arguments = ExpenseSearchArguments::fromRoute(state);
  // The push callback gives back the router's task, so the screen can wait for the page it opens;
  // categoryAnalysis drops that task instead.
  return new ExpenseSearchScreen(
      makeExpenseSearchViewModel(*container, expenseSearchPreset(arguments.year, arguments.month, arguments.day)),
      container->read(categoryServiceProvider),
      {.pop = [container] { desktopRouter(*container).pop(); },
       .push = [container](const QString& location) { return desktopRouter(*container).push(location); }},
      arguments.category, arguments.autoFocus);
}

// The bulk entry page reads the system clipboard for its paste; its save announces the change.
QWidget* expenseBulk(const RouteState& state) {
  ProviderContainer* container = state.container;
  BulkEntryDependencies dependencies;
  dependencies.expenses = container->read(expenseRepositoryProvider);
  dependencies.database = container->read(expenseDatabaseProvider);
  dependencies.longOperations = container->read(longOperationGuardProvider);
  dependencies.categories = container->read(categoryServiceProvider);
  dependencies.fileDialogs = container->read(fileDialogServiceProvider);
  dependencies.clock = container->read(clockProvider);
  // No value stands for a clipboard without text (an image, say, or no data at all), which is not
  // the same as a copied text that is empty.
  dependencies.clipboardText = []() -> std::optional<QString> {
    // The data object belongs to the clipboard and may go when its content changes, so it is
    // fetched at each call and only the text is handed on.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
  };
  dependencies.onDataChanged = [container] { notifyExpenseDataChanged(*container); };
  auto* page = new DesktopBulkExpenseScreen(std::move(dependencies), [container](bool saved) {
    // A page that saved answers its route with true; one left without saving pops with no value.
    saved ? desktopRouter(*container).pop(true) : desktopRouter(*container).pop();
  });
  // A category deleted meanwhile (a pull, another screen) is no longer offered.
  container->listen(expenseDataVersionProvider, [page](const int*, const int&) { page->followCategories(); })
      .bindTo(page);
  return page;
}

QWidget* expenseDetail(const RouteState& state) {
  ExpenseEntryArguments arguments;
  // So /expense/42 opens the entry screen to view expense 42, and /expense/edit/42 opens it to
  // change the same one.
  arguments.viewExpenseId = state.intPathParameter(QStringLiteral("id"));
  return expenseEntry(state, arguments);
}

QWidget* expenseEdit(const RouteState& state) {
  ExpenseEntryArguments arguments;
  arguments.editExpenseId = state.intPathParameter(QStringLiteral("id"));
  return expenseEntry(state, arguments);
}

// The batch screen leaves for the scaffold, not back, and waits for the entry screen it opens.
QWidget* batchQueue(const RouteState& state) {
  ProviderContainer* container = state.container;
  return new DesktopBatchQueueScreen(
      makeBatchQueueScreenDeps(*container),
      {.home = [container] { desktopRouter(*container).go(QStringLiteral("/")); },
       .openEntry =
           [container](QVariantMap extras) {
             // Returning the task lets the batch screen wait for the entry's answer, which is the
             // result that expenseEntry's callback pops with.
             return desktopRouter(*container).push(QStringLiteral("/expense/add"), std::move(extras));
           }});
}

// A category's name and icon as the category list has them now.
CategoryLookup categoryLookup(ProviderContainer* container) {
  // Nothing is kept here: the service is read at each call, so a renamed category shows the next
  // time the page asks.
  return {
      .name = [container](const QString& id) { return container->read(categoryServiceProvider)->getNameSync(id); },
      .icon = [container](const QString& id) { return container->read(categoryServiceProvider)->getEmojiSync(id); }};
}

QWidget* weeklySummary(const RouteState& state) {
  ProviderContainer* container = state.container;
  // The formatter is read once, as the page is built, while names and icons are looked up whenever
  // the page asks for them.
  return new DesktopWeeklySummaryScreen(weeklySummaryPort(*container),
                                        {.formatter = container->read(currencyFormatterProvider),
                                         .categories = categoryLookup(container),
                                         .clock = container->read(clockProvider),
                                         .pop = [container] { desktopRouter(*container).pop(); }});
}

QWidget* categoryAnalysis(const RouteState& state) {
  ProviderContainer* container = state.container;
  // The screen gets a loader rather than data, so each period it asks for is loaded at that
  // moment. The task of push is dropped, so nothing comes back here from the page it opens.
  return new DesktopCategoryAnalysisScreen(
      [container](statistics::PeriodFilter period) { return loadCategoryAnalysis(container, period); },
      container->read(currencyFormatterProvider),
      {.pop = [container] { desktopRouter(*container).pop(); },
       .push = [container](const QString& location) { (void)desktopRouter(*container).push(location); }});
}

// The title follows the category list while the page is open.
QWidget* categoryDetail(const RouteState& state) {
  ProviderContainer* container = state.container;
  const QString id = state.pathParameter(QStringLiteral("id"));
  // One lambda serves the first title and the later ones. It goes by the id and asks the service
  // afresh, and it captures the id by copy because the listener runs it long after this function
  // has returned.
  const auto category = [container, id] {
    const auto service = container->read(categoryServiceProvider);
    return DesktopCategoryDetailScreen::Category{service->getNameSync(id), service->getEmojiSync(id)};
  };
  auto* screen = new DesktopCategoryDetailScreen(
      category(), [container, id](statistics::PeriodFilter period) { return loadCategoryDays(container, id, period); },
      container->read(currencyFormatterProvider), [container] { desktopRouter(*container).pop(); });
  // The listener ignores the values it is handed and runs the lookup again, so a later name and
  // icon come from the same place as the first ones.
  container
      ->listen(categoriesProvider, [screen, category](const auto*, const auto&) { screen->setCategory(category()); })
      .bindTo(screen);
  return screen;
}

// The fixed-expense pages move through the router and tell a change to the dashboard and the
// expense list.
FixedExpenseNavigation fixedExpenseNavigation(ProviderContainer* container) {
  // The settings page and the entry page share this set. pop leaves without an answer, close
  // answers the route with whether something changed, and push returns the task through which the
  // page that opened another gets that answer.
  return {
      .pop = [container] { desktopRouter(*container).pop(); },
      .push = [container](const QString& location) { return desktopRouter(*container).push(location); },
      .close = [container](bool changed) { desktopRouter(*container).pop(changed); },
      .fixedExpensesChanged = [container] { refreshAfterFixedExpenseChange(*container); },
  };
}

QWidget* fixedExpenseSettings(const RouteState& state) {
  ProviderContainer* container = state.container;
  return new DesktopFixedExpenseSettingsScreen(makeFixedExpenseSettingsViewModel(*container),
                                               container->read(currencyFormatterProvider),
                                               fixedExpenseNavigation(container));
}

// Serves both routes: without an id the page is for a new fixed expense, with one it is for that
// expense. The id stays text here, unlike the expense routes, which read theirs as a number.
QWidget* fixedExpenseEntry(const RouteState& state, std::optional<QString> fixedExpenseId) {
  ProviderContainer* container = state.container;
  // The listener reaches the view model through the page, so it holds no share of the model and
  // must not run once the page is gone.
  auto* page = new DesktopFixedExpenseEntryScreen(makeFixedExpenseEntryViewModel(*container),
                                                  std::move(fixedExpenseId), fixedExpenseNavigation(container));
  // A category deleted meanwhile (a pull, another screen) is no longer offered.
  container
      ->listen(expenseDataVersionProvider, [page](const int*, const int&) { page->viewModel().followCategories(); })
      .bindTo(page);
  return page;
}

QWidget* fixedExpenseAdd(const RouteState& state) { return fixedExpenseEntry(state, std::nullopt); }

QWidget* fixedExpenseEdit(const RouteState& state) {
  return fixedExpenseEntry(state, state.pathParameter(QStringLiteral("id")));
}

QWidget* displaySettings(const RouteState& state) {
  ProviderContainer* container = state.container;
  // A new model for each visit. No share of it stays in this function, so how long it lives is up
  // to the page.
  return new DesktopDisplaySettingsScreen(std::make_shared<DisplaySettingsModel>(*container),
                                          [container] { desktopRouter(*container).pop(); });
}

QWidget* currencySettings(const RouteState& state) {
  ProviderContainer* container = state.container;
  return new DesktopCurrencySettingsScreen(std::make_shared<CurrencySettingsModel>(*container),
                                           [container] { desktopRouter(*container).pop(); });
}

QWidget* notificationSettings(const RouteState& state) {
  ProviderContainer* container = state.container;
  return new DesktopNotificationSettingsScreen(makeNotificationSettingsViewModel(*container),
                                               [container] { desktopRouter(*container).pop(); });
}

QWidget* usage(const RouteState& state) {
  ProviderContainer* container = state.container;
  // The way back travels inside the services, so the screen takes a single argument.
  return new DesktopUsageScreen(makeUsageScreenServices(container->read(appConfigServiceProvider),
                                                        container->read(adServiceProvider),
                                                        [container] { desktopRouter(*container).pop(); }));
}

QWidget* dataManagement(const RouteState& state) {
  ProviderContainer* container = state.container;
  return new DesktopDataManagementScreen(makeDataManagementViewModel(*container),
                                         [container] { desktopRouter(*container).pop(); });
}

QWidget* account(const RouteState& state) {
  ProviderContainer* container = state.container;
  // This view model belongs to its provider, unlike the models made for a single visit.
  // shared_from_this gives the page a share of the same object, so it stays alive while the page
  // holds it, even if the provider lets go.
  return new DesktopAccountScreen(container->read(accountViewModelProvider.notifier).shared_from_this(),
                                  [container] { desktopRouter(*container).pop(); });
}

QWidget* appInfo(const RouteState& state) {
  ProviderContainer* container = state.container;
  return new DesktopAppInfoScreen({.packageInfo = builtPackageInfoQuery(),
                                   .urlLauncher = container->read(urlLauncherProvider),
                                   .privacyPolicy = privacyPolicyUrl(),
                                   .appIcon = appIconMark},
                                  [container] { desktopRouter(*container).pop(); });
}

QWidget* help(const RouteState& state) {
  ProviderContainer* container = state.container;
  return new DesktopHelpScreen([container] { desktopRouter(*container).pop(); });
}

QWidget* debugMenu(const RouteState& state) {
  ProviderContainer* container = state.container;
  // Read once and captured as a shared pointer, so the service lives for as long as the page may
  // ask; the id itself is fetched only when asked for.
  const std::shared_ptr<DeviceIdService> devices = container->read(deviceIdServiceProvider);
  return new DesktopDebugMenuScreen({.session = std::make_shared<SessionScreenModel>(*container),
                                     .deviceId = [devices] { return devices->getDeviceId(); },
                                     .onBack =
                                         [container] {
                                           Router& router = desktopRouter(*container);
                                           // The page may be the only one on the stack, with
                                           // nothing below to pop to; then it leads to the
                                           // scaffold instead.
                                           if (router.canPop()) {
                                             router.pop();
                                           } else {
                                             router.go(QStringLiteral("/"));
                                           }
                                         }});
}

}  // namespace

// Each row is a pattern, its transition and its builder. Locations are plain text wherever they
// are used, so renaming one here means changing it there too: the More tab's entry for
// /settings/budget, for one, has to match its row.
std::vector<Route> desktopRoutes() {
  // The fixed paths /expense/add, /expense/search and /expense/bulk stand before /expense/:id,
  // which has as many segments and would fit them too; matching from the top needs that order.
  // /expense/edit/:id is one segment longer and cannot be mistaken for it.
  return {
      {"/", F, scaffold},
      {"/settings", R, settings},
      {"/settings/budget", R, budgetSettings},
      {"/budget/category", R, categoryBudgetSettings},
      {"/settings/category", R, categoryManagement},
      {"/expense/add", B, expenseAdd},
      {"/expense/search", R, expenseSearch},
      {"/expense/bulk", B, expenseBulk},
      {"/expense/:id", R, expenseDetail},
      {"/expense/edit/:id", B, expenseEdit},
      {"/batch/queue", R, batchQueue},
      {"/stats/weekly", R, weeklySummary},
      {"/stats/category-analysis", R, categoryAnalysis},
      {"/stats/category/:id", R, categoryDetail},
      {"/budget/fixed-expense", R, fixedExpenseSettings},
      {"/fixed-expense/add", B, fixedExpenseAdd},
      {"/fixed-expense/edit/:id", R, fixedExpenseEdit},
      {"/settings/display", R, displaySettings},
      {"/settings/currency", R, currencySettings},
      {"/settings/notification", R, notificationSettings},
      {"/settings/usage", R, usage},
      {"/settings/data", R, dataManagement},
      {"/settings/account", R, account},
      {"/app-info", R, appInfo},
      {"/help", R, help},
      {"/settings/debug", R, debugMenu},
  };
}

}  // namespace brumelo
