#pragma once
// The root of the screen tree. It follows the PC session: the login gate while the user has to
// sign in (or a browser sign-in runs), otherwise the routed main application, with the activation
// overlay over it while the session is not active or a sync runs. When a sync finishes it
// refreshes the application's data.
#include <QDate>
#include <QPointer>
#include <QSize>
#include <QStackedLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/providers/provider.h"
#include "core/providers/provider_container.h"
#include "features/sync/presentation/sync_ui_state.h"

namespace brumelo {

class DayWatch;
class ThemeController;

// The refresh after a finished sync, after notifyExpenseDataChanged: the dashboard and the expense
// list reload. Each feature's screen adds its own action here.
using SyncRefreshActions = std::vector<std::function<void(ProviderContainer&)>>;
extern const Provider<SyncRefreshActions> syncRefreshActionsProvider;

class BrumeloDesktopApp : public QWidget {
  Q_OBJECT
 public:
  // The smallest window in which no screen overlaps or cuts its controls; the root holds the
  // window to it.
  static constexpr QSize kMinimumSize{960, 640};

  // How the three pieces are made; the defaults are the application's own screens.
  struct Screens {
    std::function<QWidget*(ProviderContainer&, QWidget* parent)> mainApp;  // the router's host
    std::function<QWidget*(ProviderContainer&, QWidget* parent)> loginGate;
    std::function<QWidget*(ProviderContainer&, QWidget* parent)> activationOverlay;
  };
  static Screens defaultScreens();

  BrumeloDesktopApp(ProviderContainer& container, Screens screens, QWidget* parent = nullptr);
  ~BrumeloDesktopApp() override;

  bool isShowingLoginGate() const { return gate_ != nullptr; }
  DayWatch* dayWatch() const { return dayWatch_; }
  bool isOverlayShown() const { return overlay_ && overlay_->isVisible(); }
  QWidget* mainApp() const { return main_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void followSession();
  void showGate();
  void showMain();
  // The page on top of the router (the scaffold, whose first control is its tab's), where the
  // focus goes when what had it is gone (the dashboard after pairing).
  QWidget* shownPage() const;
  void refreshAppData();
  // Holds the month's registration of fixed expenses until a pull of the next active session.
  void holdFixedExpenseRegistration();
  // The local date changed: what a new start does for the day (the month's housekeeping with a
  // new dashboard view model), and every screen reads today again.
  void startNewDay(const QDate& previous, const QDate& day);
  // Has the day watch look at the clock now; true when it found a new day (and started it).
  bool lookAtTheDay();
  // A new month: the user's sync runs for the active session once no pull runs, so that the
  // month's fixed expenses are registered from what it brings.
  // Whether, on `day`, an active fixed expense waits for the month's payment (a session active).
  bool registrationAwaitsMonth(const QDate& day);
  void pullForTheMonth(bool newMonth);
  void startMonthPull();

  ProviderContainer& container_;
  Screens screens_;
  QStackedLayout* stack_ = nullptr;
  QPointer<QWidget> gate_;
  QPointer<QWidget> mainPage_;
  // The day the screens last read the ledger: when they were made, or at the last refresh.
  QDate screensReadOn_;
  QPointer<QWidget> main_;
  QPointer<QWidget> overlay_;
  DayWatch* dayWatch_ = nullptr;
  bool monthPullWaits_ = false;  // a new month's (or day's) pull is still to start
  bool monthPullForNewMonth_ = false;
  std::unique_ptr<ThemeController> theme_;
};

}  // namespace brumelo
