#pragma once
// Closing the window while long work runs (an import writing its rows) does not cut it short: the
// close is put off until the work has ended, then the window closes by itself. A refresh of the
// session on its way puts the close off too, for a short while at most: the backend turns the
// refresh token over as it answers, and a program that ended before keeping the new one would find
// its kept token refused at the next start.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>

class QWidget;

namespace brumelo {

class BackendAuth;
class LongOperationGuard;

class CloseWaitsForLongWork : public QObject {
  Q_OBJECT
 public:
  // How long a close waits at most for a refresh of the session on its way.
  static constexpr std::chrono::milliseconds kRefreshPatience{10000};

  // Watches `window`'s close events; the filter dies with the window. `auth` (may be null) is the
  // session whose refresh a close waits for, at most `refreshPatience`.
  CloseWaitsForLongWork(QWidget* window, std::shared_ptr<LongOperationGuard> guard, BackendAuth* auth = nullptr,
                        std::chrono::milliseconds refreshPatience = kRefreshPatience);

  bool closePending() const { return closePending_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Closes the window put off, once nothing holds it any more.
  void closeIfFree();

  QPointer<QWidget> window_;
  std::shared_ptr<LongOperationGuard> guard_;
  QPointer<BackendAuth> auth_;
  // Runs from the first close put off for a refresh; once it has run out, a refresh holds no close.
  QTimer refreshPatience_;
  bool refreshPatienceOver_ = false;
  bool closePending_ = false;
};

}  // namespace brumelo
