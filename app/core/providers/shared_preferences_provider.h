#pragma once
// The one preference store of the process. Start-up opens it and hands it to the root container as
// an override; anywhere it is not overridden, reading it fails.
#include <memory>

#include "core/error.h"
#include "core/preference_store.h"
#include "core/providers/provider.h"

namespace brumelo {

inline const Provider<std::shared_ptr<PreferenceStore>> sharedPreferencesProvider{
    "sharedPreferencesProvider", [](Ref&) -> std::shared_ptr<PreferenceStore> {
      throw AppException(QStringLiteral("sharedPreferencesProvider must be overridden"));
    }};

}  // namespace brumelo
