#pragma once
// Builds the AI analysis client over the container's backend client, category list, installation
// id, clock, usage quota and analytics. `locale` is the language the AI answers texts in; an image
// is sent with the computer's own language.
#include <QString>
#include <memory>

#include "features/receipt/domain/gemini_service.h"

namespace brumelo {

class ProviderContainer;

std::shared_ptr<GeminiService> makeGeminiService(ProviderContainer& container, QString locale,
                                                 GeminiServiceSettings settings = {});

}  // namespace brumelo
