#pragma once
// What the display settings page sees and may do: whether the dashboard offers its budget
// recommendation (on when never set), and switching it. The composition builds it over its
// container; the page holds it instead of the container.
#include <optional>

namespace brumelo {

class ProviderContainer;

class DisplaySettingsModel {
 public:
  // `container` outlives the model.
  explicit DisplaySettingsModel(ProviderContainer& container) : container_(container) {}

  // The stored choice; nothing when the recommendation service cannot be built.
  std::optional<bool> recommendationEnabled() const;
  // Stores the choice and builds the service again. Throws when it cannot be stored.
  void setRecommendationEnabled(bool enabled);

 private:
  ProviderContainer& container_;
};

}  // namespace brumelo
