#pragma once
// Tells as soon as a window's close is decided: the user's close (the window manager's button, a
// shortcut) or a request to stop, also one that long work puts off. It watches the close from the
// application's event filters, which see each event before any filter installed on the window,
// so a filter that puts the close off (installed whenever its screen is made) cannot hide it.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace brumelo {

class CloseDecidedWatch : public QObject {
  Q_OBJECT

 public:
  // Calls `decided` at every close event `window` receives; the watch dies with the window.
  CloseDecidedWatch(QWidget* window, std::function<void()> decided);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::function<void()> decided_;
};

}  // namespace brumelo
