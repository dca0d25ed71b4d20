#pragma once
// The interface locale: the stored "selected_language" when there is one ("ko", "ja", "en"; any
// other stored text gives Korean), else the device's language (Korean, Japanese, English for
// any other). The application only reads the key; nothing writes it.
#include <QLocale>
#include <QString>
#include <optional>

#include "core/platform/device_locale.h"

namespace brumelo {

class PreferenceStore;

inline constexpr auto kSelectedLanguageKey = "selected_language";

// Korean (Korea), Japanese (Japan) or English (United States) by the rule above.
QLocale appLocaleFor(const std::optional<QString>& storedLanguage, const QString& deviceLanguageCode);

// The interface locale for the store's "selected_language" and the computer's locale `device`.
QLocale appLocale(const PreferenceStore& store, const DeviceLocale& device);

}  // namespace brumelo
