#pragma once
// Closing the window while long work runs (an import writing its rows) does not cut it short: the
// close is put off until the work has ended, then the window closes by itself.
#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace brumelo {

class LongOperationGuard;

class CloseWaitsForLongWork : public QObject {
  Q_OBJECT
 public:
  // Watches `window`'s close events; the filter dies with the window.
  CloseWaitsForLongWork(QWidget* window, std::shared_ptr<LongOperationGuard> guard);

  bool closePending() const { return closePending_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  std::shared_ptr<LongOperationGuard> guard_;
  bool closePending_ = false;
};

}  // namespace brumelo
