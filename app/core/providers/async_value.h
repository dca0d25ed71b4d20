#pragma once
// The value of a future provider: loading, data, or an error.
#include <concepts>
#include <exception>
#include <utility>
#include <variant>

namespace brumelo {

template <class T>
class AsyncValue {
 public:
  AsyncValue() = default;  // loading

  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) {
    AsyncValue result;
    result.value_.template emplace<1>(std::move(value));
    return result;
  }
  static AsyncValue error(std::exception_ptr error) {
    AsyncValue result;
    result.value_.template emplace<2>(Error{std::move(error)});
    return result;
  }

  bool isLoading() const { return value_.index() == 0; }
  bool hasValue() const { return value_.index() == 1; }
  bool hasError() const { return value_.index() == 2; }

  // Preconditions: value() with data, error() with an error.
  const T& value() const { return std::get<1>(value_); }
  const std::exception_ptr& error() const { return std::get<2>(value_).error; }
  const T* valueOrNull() const { return hasValue() ? &value() : nullptr; }

  // The data; rethrows the error. Precondition: not loading.
  const T& requireValue() const {
    if (hasError()) std::rethrow_exception(error());
    return value();
  }

  // Calls exactly one of the callbacks and returns what it returns.
  template <class OnData, class OnError, class OnLoading>
  decltype(auto) when(OnData&& onData, OnError&& onError, OnLoading&& onLoading) const {
    if (hasValue()) return std::forward<OnData>(onData)(value());
    if (hasError()) return std::forward<OnError>(onError)(error());
    return std::forward<OnLoading>(onLoading)();
  }

  bool operator==(const AsyncValue& other) const requires std::equality_comparable<T> { return value_ == other.value_; }

 private:
  struct Loading {
    bool operator==(const Loading&) const = default;
  };
  struct Error {
    std::exception_ptr error;
    bool operator==(const Error&) const = default;
  };
  std::variant<Loading, T, Error> value_;
};

}  // namespace brumelo
