/*
 * Builds one registry on first use and returns that same object afterwards.
 */
#include "core/platform/platform_services.h"

namespace brumelo {

PlatformServices& PlatformServices::instance() {
  static PlatformServices services;
  return services;
}

}  // namespace brumelo
