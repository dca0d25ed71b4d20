#pragma once
// The interface locale for the root view (see app_locale.h), read from the preference store:
//   AppLocalizations::setActive(container.read(appLocaleProvider));
#include <QLocale>

#include "core/providers/provider.h"
#include "core/providers/shared_preferences_provider.h"
#include "l10n/app_locale.h"

namespace brumelo {

inline const Provider<QLocale> appLocaleProvider{
    "appLocaleProvider",
    [](Ref& ref) { return appLocale(*ref.watch(sharedPreferencesProvider), ref.watch(deviceLocaleProvider)); }};

}  // namespace brumelo
