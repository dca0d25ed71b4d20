#pragma once
// Which single celebration or encouragement, if any, is due on the dashboard today. It writes
// nothing: the marks of what was already shown come from the mobile app through sync.
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/providers/provider.h"
#include "core/result.h"
#include "features/challenge/domain/celebration_event.h"

namespace brumelo {

class StreakRepository;

class CelebrationService {
 public:
  CelebrationService(std::shared_ptr<StreakRepository> repository, Clock clock);

  // `monthlyExhausted`: the month's budget is already spent. A failure carries the repository's
  // message without its error.
  Result<std::optional<CelebrationEvent>> checkCelebration(bool monthlyExhausted);

 private:
  std::shared_ptr<StreakRepository> repository_;
  Clock clock_;
};

extern const Provider<std::shared_ptr<CelebrationService>> celebrationServiceProvider;

}  // namespace brumelo
