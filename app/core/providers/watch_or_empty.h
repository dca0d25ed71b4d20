#pragma once
// For a builder whose dependency is optional: a dependency whose builder throws is left out (an
// empty value) instead of failing the dependant.
#include "core/providers/provider.h"

namespace brumelo {

template <class T>
T watchOrEmpty(Ref& ref, const Provider<T>& provider) {
  try {
    return ref.watch(provider);
  } catch (...) {
    return T{};
  }
}

}  // namespace brumelo
