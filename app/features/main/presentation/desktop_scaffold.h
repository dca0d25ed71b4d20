#pragma once
// The page of "/": the main window's frame. A navigation rail on the left switches between the
// five tabs, whose screens are all made once and kept alive in a stack; the rail also holds the
// add-expense menu, the sync button (and, extended, what waits for a sync) and the session timer. The scaffold owns the keyboard
// shortcuts, takes an image file dropped anywhere on the window as the start of a new expense, and
// refreshes a tab when the data version has grown since it last refreshed.
#include <QPointer>
#include <QWidget>
#include <array>

#include "features/main/presentation/desktop_shortcuts.h"
#include "features/main/presentation/tab_refresh.h"

class QStackedWidget;

namespace brumelo {

class NavigationRail;
class ReceiptDropTarget;
class SessionTimerWidget;
class SidebarExpenseButton;
class SyncButton;
class TipNote;

class DesktopScaffold : public QWidget {
  Q_OBJECT
 public:
  // The rail is extended from this window width up, compact below.
  static constexpr int kExtendedRailFrom = 1200;

  explicit DesktopScaffold(ProviderContainer& container, const TabRefreshTable& refreshActions = tabRefreshActions(),
                           QWidget* parent = nullptr);
  ~DesktopScaffold() override;

  // Selects tab `index` as a click on the rail does: refresh when out of date, show, report.
  void selectTab(int index);
  // Runs one shortcut's action.
  void runShortcut(ShortcutAction action);

  bool isRailExtended() const;
  bool isDragging() const;
  NavigationRail* rail() const { return rail_; }
  QStackedWidget* tabStack() const { return stack_; }
  // Tab `index`'s screen, made now if it has not been shown yet.
  QWidget* tabScreen(int index);
  SidebarExpenseButton* expenseButton() const { return expenseButton_; }
  SyncButton* syncButton() const { return syncButton_; }
  ReceiptDropTarget* dropTarget() const { return drop_; }
  SessionTimerWidget* sessionTimer() const { return sessionTimer_; }
  // Under the extended rail's sync button while this month's fixed payments wait for a sync.
  TipNote* syncWaitNote() const { return syncWait_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool isCurrentPage() const;
  bool shortcutsActiveFor(QObject* receiver) const;
  void showSelectedTab(int index);
  void updateRail();
  void push(const QString& location, QVariantMap extras = {});

  ProviderContainer& container_;
  const TabRefreshTable& refreshActions_;
  NavigationRail* rail_;
  QStackedWidget* stack_;
  std::array<QWidget*, kDesktopTabCount> screens_{};
  SidebarExpenseButton* expenseButton_;
  SyncButton* syncButton_;
  SessionTimerWidget* sessionTimer_;
  TipNote* syncWait_;
  bool waitingForSync_ = false;
  ReceiptDropTarget* drop_;
  DesktopShortcutFilter* shortcuts_;
};

}  // namespace brumelo
