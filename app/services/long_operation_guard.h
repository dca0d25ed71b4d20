#pragma once
// Long work that closing the window must not cut short, such as an import whose rows are written
// in one transaction while the event loop runs between chunks. The work holds a Hold while it
// runs; the main window's close asks isBusy() and, while busy, waits for idle() to close, so the
// transaction ends (commit or roll back) before the process does.
#include <QObject>
#include <memory>

#include "core/providers/provider.h"

namespace brumelo {

class LongOperationGuard : public QObject {
  Q_OBJECT
 public:
  // Marks the guard busy for its lifetime; movable, so a coroutine can keep it in its frame.
  class Hold {
   public:
    explicit Hold(std::shared_ptr<LongOperationGuard> guard);
    Hold(Hold&& other) noexcept = default;
    Hold& operator=(Hold&&) = delete;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();

   private:
    std::shared_ptr<LongOperationGuard> guard_;
  };

  bool isBusy() const { return running_ > 0; }

 signals:
  // The last running operation ended.
  void idle();

 private:
  int running_ = 0;
};

// One guard for the application.
extern const Provider<std::shared_ptr<LongOperationGuard>> longOperationGuardProvider;

}  // namespace brumelo
