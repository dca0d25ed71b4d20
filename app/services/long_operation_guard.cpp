/*
 * Counts running operations: each Hold adds one when built and takes it back when destroyed, and
 * idle is emitted once the count returns to zero.
 */
#include "services/long_operation_guard.h"

#include <utility>

namespace brumelo {

// The guard must not be null.
LongOperationGuard::Hold::Hold(std::shared_ptr<LongOperationGuard> guard) : guard_(std::move(guard)) {
  ++guard_->running_;
}

LongOperationGuard::Hold::~Hold() {
  if (!guard_) return;  // moved from
  if (--guard_->running_ == 0) emit guard_->idle();
}

const Provider<std::shared_ptr<LongOperationGuard>> longOperationGuardProvider{
    "longOperationGuardProvider", [](Ref&) { return std::make_shared<LongOperationGuard>(); }};

}  // namespace brumelo

#include "moc_long_operation_guard.cpp"
