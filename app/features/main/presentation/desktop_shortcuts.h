#pragma once
// The application's keyboard shortcuts, held with Control or Meta: N new expense, 1 to 4 the first
// four tabs, R sync, F search, comma settings, Q or W close the window. They are read by an
// application-wide event filter, so they act whatever page or overlay is on top; the filter acts
// only while `isActive` says so (the main application is shown) and only on key-downs that are not
// repeats. A listed key is consumed; every other key goes on to the application.
#include <QObject>
#include <functional>
#include <optional>

class QKeyEvent;

namespace brumelo {

enum class ShortcutAction { newExpense, selectTab0, selectTab1, selectTab2, selectTab3, sync, search, settings, close };

// The action of a key event, or nothing (no Control or Meta, a key repeat, or an unlisted key).
std::optional<ShortcutAction> shortcutActionFor(const QKeyEvent& event);

class DesktopShortcutFilter : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(ShortcutAction)>;
  using ActiveCheck = std::function<bool(QObject* receiver)>;

  // Installs itself on the application; removed when destroyed.
  DesktopShortcutFilter(ActiveCheck isActive, Handler handler, QObject* parent = nullptr);
  ~DesktopShortcutFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ActiveCheck isActive_;
  Handler handler_;
};

}  // namespace brumelo
