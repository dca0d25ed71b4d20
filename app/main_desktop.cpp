#include "main_desktop.h"

#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QShortcut>

#include "core/async.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/preference_store.h"
#include "core/platform/platform_services.h"
#include "data/database_factory.h"
#include "features/main/presentation/brumelo_desktop_app.h"
#include "features/main/domain/desktop_startup.h"
#include "widgets/button_keys.h"
#include "widgets/popup_keys.h"

namespace brumelo {
namespace {

// The bare screen shown instead of the application when start-up fails. Korean in every language.
// The application's shortcuts never came up, so the screen brings its own way to leave.
QWidget* initializationFailureScreen(const QString& error, QWidget* window) {
  auto* label = new QLabel(QStringLiteral("앱 초기화 실패: ") + error, window);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto* shortcut = new QShortcut(keys, label);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
  }
  return label;
}

// Deletes the widgets among `parent`'s children, in their order; one that takes another with it
// is not deleted twice.
void deleteChildWidgets(QObject* parent) {
  QList<QPointer<QObject>> widgets;
  for (QObject* child : parent->children()) {
    if (child->isWidgetType()) widgets.append(child);
  }
  for (const QPointer<QObject>& widget : widgets) delete widget.data();
}

QCoro::Task<> startup(QPointer<QMainWindow> window, StartupOptions options, BrumeloDesktopApp::Screens screens) {
  // Not caught here: a failure to load SQLite reaches the guarded runner's log and no screen runs.
  initDatabaseFactory();
  // Everything from the backend client up to the root view's first build ends in the failure
  // screen when it throws.
  try {
    std::shared_ptr<PreferenceStore> preferences = options.openPreferences();
    std::unique_ptr<ProviderContainer> root = createRootContainer(std::move(preferences), options.overrides);
    co_await prepareApplication(*root, std::move(options));
    if (!window) co_return;
    // The root container outlives every screen. A widget announces its end before it deletes its
    // children, so when the window goes its widgets (the screens, and any window or dialog it
    // holds) are deleted first, and the container after them.
    ProviderContainer* container = root.release();
    container->attachTo(window.data());
    QObject::connect(window.data(), &QObject::destroyed, [container](QObject* gone) {
      deleteChildWidgets(gone);
      delete container;
    });
    window->setCentralWidget(new BrumeloDesktopApp(*container, std::move(screens), window));
  } catch (...) {
    const auto error = std::current_exception();
    logLine(lcDesktop(), QStringLiteral("[Desktop] Fatal error during initialization: ") + errorText(error));
    logLine(lcDesktop(), QStringLiteral("[Desktop] Stack: ") + errorTrace(error));
    if (window) window->setCentralWidget(initializationFailureScreen(errorText(error), window));
  }
}

}  // namespace

void desktopMain(QMainWindow* window, const QStringList& arguments, std::shared_ptr<PlatformServices> platform) {
  Q_UNUSED(arguments);  // the application reads no command-line arguments
  StartupOptions options = defaultStartupOptions();
  if (platform) options.overrides.push_back(platformServicesProvider.overrideWithValue(std::move(platform)));
  runDesktopStartup(window, std::move(options));
}

void runDesktopStartup(QMainWindow* window, StartupOptions options, BrumeloDesktopApp::Screens screens) {
  installButtonKeys();
  installPopupKeys();
  runGuarded(startup(QPointer<QMainWindow>(window), std::move(options), std::move(screens)));
}

}  // namespace brumelo
