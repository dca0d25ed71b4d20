#pragma once
// An overload set of lambdas for std::visit over a state variant.

namespace brumelo {

template <class... Ts>
struct overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

}  // namespace brumelo
