#pragma once
// The main application as the window shows it: a provider container over a temporary preference
// store, the application's router (transitions off) in a window, the interface language, the
// computer's language and the server's quota switch chosen per test, and analytics captured.
#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "core/preference_store.h"
#include "core/providers/shared_preferences_provider.h"
#include "core/router/provider_scope_page.h"
#include "core/router/router.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/main/presentation/desktop_router.h"
#include "features/main/presentation/desktop_routes.h"
#include "features/main/presentation/desktop_scaffold.h"
#include "features/main/presentation/placeholder_page.h"
#include "l10n/app_localizations.h"
#include "core/platform/device_locale.h"
#include "services/analytics_service.h"
#include "services/app_config_service.h"
#include "services/expense_data_version.h"
#include "support/event_loop.h"
#include "support/scoped_app_language.h"
#include "support/temp_folder.h"
#include "theme/app_theme.h"
#include "widgets/progress_spinner.h"

namespace brumelo::test {

struct ScaffoldOptions {
  QString language = QStringLiteral("ko");        // interface language
  QString deviceLanguage = QStringLiteral("ko");  // the computer's language
  bool quotaOn = false;                           // the cached server quota switch
  QSize windowSize{1200, 800};
  // The routes; empty: the application's own.
  std::vector<Route> routes;
  std::vector<Override> overrides;

  // A look test's window: the interface and the computer in `language`, at `size`.
  static ScaffoldOptions forLook(const QString& language, QSize size) {
    ScaffoldOptions options;
    options.language = options.deviceLanguage = language;
    options.windowSize = size;
    return options;
  }
};

// Stores an expense "Corner Bakery" (12,500, food) at `when` and the fixed expense "Rent" (id
// "rent", 500,000 on the 25th, food), and tells the screens that the data changed.
inline void storeSampleExpenses(ProviderContainer& container, const QDateTime& when) {
  Expense expense;
  expense.store = QStringLiteral("Corner Bakery");
  expense.amount = 12500;
  expense.categoryId = QStringLiteral("food");
  expense.date = when.toMSecsSinceEpoch();
  expense.createdAt = expense.updatedAt = when;
  EXPECT_TRUE(container.read(expenseRepositoryProvider)->save(expense).isSuccess());
  FixedExpense rent;
  rent.id = QStringLiteral("rent");
  rent.name = QStringLiteral("Rent");
  rent.amount = 500000;
  rent.paymentDay = 25;
  rent.categoryId = QStringLiteral("food");
  rent.createdAt = when.toMSecsSinceEpoch();
  EXPECT_TRUE(container.read(fixedExpenseRepositoryProvider)->save(rent).isSuccess());
  notifyExpenseDataChanged(container);
}

// Waits for a page's first reads, some of which answer from another thread or the network: no
// spinner left showing on it.
inline void settlePage(QWidget* page) {
  (void)waitUntil([page] {
    for (ProgressSpinner* spinner : page->findChildren<ProgressSpinner*>()) {
      if (spinner->isVisible()) return false;
    }
    return true;
  });
  nextTurn();
}

class ScaffoldHarness {
 public:
  explicit ScaffoldHarness(const ScaffoldOptions& options = {})
      : store_(std::make_shared<PreferenceStore>(support_.filePath(QStringLiteral("prefs.json")))) {
    AppLocalizations::setActive(QLocale(options.language));
    store_->setBool(QStringLiteral("rate_limit_enabled"), options.quotaOn);
    std::vector<Override> overrides = options.overrides;
    overrides.push_back(sharedPreferencesProvider.overrideWithValue(store_));
    overrides.push_back(deviceLocaleProvider.overrideWithValue(
        DeviceLocale{options.deviceLanguage + QStringLiteral("_XX"), {options.deviceLanguage}}));
    if (!options.routes.empty()) {
      auto routes = options.routes;
      overrides.push_back(desktopGoRouterProvider.overrideWith(
          [routes](Ref& ref) { return std::make_shared<Router>(routes, ref.container()); }));
    }
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    container->read(appConfigServiceProvider)->initFromCache();
    container->read(analyticsServiceProvider)->setReporter([this](const QString& event, const QVariantMap& parameters) {
      events << event + QLatin1Char(':') +
                    parameters
                        .value(event == QLatin1String("screen_view") ? QStringLiteral("screen_name")
                                                                     : QStringLiteral("feature"))
                        .toString();
    });
    window = std::make_unique<QWidget>();
    router().setTransitionDuration(std::chrono::milliseconds(0));
    router().host()->setParent(window.get());
    window->resize(options.windowSize);
    router().host()->setGeometry(window->rect());
    window->show();
    nextTurn();
  }

  ~ScaffoldHarness() {
    window.reset();
    nextTurn();
    container.reset();
  }

  Router& router() { return desktopRouter(*container); }
  DesktopScaffold* scaffold() {
    return router().host()->findChild<DesktopScaffold*>(QString(), Qt::FindDirectChildrenOnly);
  }
  // The placeholder on top, when the top page is one.
  PlaceholderPage* topPlaceholder() {
    QWidget* page = router().currentPage();
    if (!page) return nullptr;
    if (auto* placeholder = qobject_cast<PlaceholderPage*>(page)) return placeholder;
    return page->findChild<PlaceholderPage*>();
  }
  // The name of the screen on top: a placeholder's, or the real screen's object name.
  QString topScreenName() {
    if (PlaceholderPage* placeholder = topPlaceholder()) return placeholder->screenName();
    QWidget* page = router().currentPage();
    if (auto* scoped = qobject_cast<ProviderScopePage*>(page)) page = scoped->content();
    return page ? page->objectName() : QString();
  }
  void resize(int width, int height = 800) {
    window->resize(width, height);
    router().host()->setGeometry(window->rect());
    nextTurn();
  }

  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> window;
  QStringList events;

 private:
  ScopedAppLanguage language_;
  TempAppSupport support_;
  std::shared_ptr<PreferenceStore> store_;
};

}  // namespace brumelo::test
