#pragma once
// The three reminder services of a container, each over the notification service and a settings
// data source of its own on the shared ledger. The evening one follows the selected currency.
#include <memory>

#include "core/providers/provider.h"
#include "features/notification/domain/challenge_encouragement_service.h"
#include "features/notification/domain/morning_reminder_service.h"
#include "features/notification/domain/scheduled_reminder_service.h"

namespace brumelo {

extern const Provider<std::shared_ptr<MorningReminderService>> morningReminderServiceProvider;
extern const Provider<std::shared_ptr<ScheduledReminderService>> scheduledReminderServiceProvider;
extern const Provider<std::shared_ptr<ChallengeEncouragementService>> challengeEncouragementServiceProvider;

}  // namespace brumelo
