#pragma once
// The outcome of a repository or service call: Success with data, or Failure with a message for
// people and, when one was caught, the error that caused it.
#include <QDebug>
#include <QString>
#include <concepts>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/error.h"

namespace brumelo {

// The data of a Result that carries nothing.
using Unit = std::monostate;

template <class T>
struct Success {
  T data;
  bool operator==(const Success&) const = default;
};

// A Failure carries no data, so the same value serves a Result of any data type. `message` is the
// technical text (for logs); what a screen shows is failureText(failure) (l10n/failure_text.h).
struct Failure {
  QString message;
  std::exception_ptr error;  // empty when the failure was decided by a check
  // Why the ledger refused, when it did; kept when the error object itself is not.
  FailureCause cause = FailureCause::none;
  // The start of `message` that names what failed ("Failed to save expense: "), when the rest of
  // it is the error's text; a screen shows it before the sentence of the cause.
  QString prefix;

  // The same failure without its error object (the cause stays).
  Failure withoutError() const {
    Failure copy = *this;
    copy.error = nullptr;
    return copy;
  }

  bool operator==(const Failure& other) const { return message == other.message && error == other.error; }
};

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
QString dataText(const T& value) {
  if constexpr (std::is_same_v<T, Unit>) {
    return QStringLiteral("null");
  } else if constexpr (IsOptional<T>::value) {
    return value ? dataText(*value) : QStringLiteral("null");
  } else if constexpr (requires(QDebug d, const T& v) { d << v; }) {
    QString text;
    QDebug(&text).noquote().nospace() << value;
    return text;
  } else {
    return QStringLiteral("<value>");
  }
}
}  // namespace detail

// A result must be looked at: a failure that nobody reads is a failure the user never hears of.
template <class T>
class [[nodiscard]] Result {
 public:
  using DataType = T;

  Result(Success<T> success) : value_(std::move(success)) {}  // NOLINT: implicit by design
  Result(Failure failure) : value_(std::move(failure)) {}     // NOLINT: implicit by design

  static Result success(T data) { return Result(Success<T>{std::move(data)}); }
  static Result failure(QString message, std::exception_ptr error = {}) {
    const FailureCause cause = failureCause(error);
    return Result(Failure{std::move(message), std::move(error), cause, {}});
  }

  bool isSuccess() const { return std::holds_alternative<Success<T>>(value_); }
  bool isFailure() const { return !isSuccess(); }

  // Preconditions: data() on a Success, failureValue()/message()/error() on a Failure.
  const T& data() const { return std::get<Success<T>>(value_).data; }
  T& data() { return std::get<Success<T>>(value_).data; }
  const Failure& failureValue() const { return std::get<Failure>(value_); }
  const QString& message() const { return failureValue().message; }
  const std::exception_ptr& error() const { return failureValue().error; }

  // Calls exactly one of the two callbacks and returns what it returns.
  template <class OnSuccess, class OnFailure>
  decltype(auto) when(OnSuccess&& onSuccess, OnFailure&& onFailure) const {
    if (isSuccess()) return std::forward<OnSuccess>(onSuccess)(data());
    const Failure& f = failureValue();
    return std::forward<OnFailure>(onFailure)(f.message, f.error);
  }

  // Success: a new Success of the transformed data. Failure: the same message and error object.
  template <class Transform>
  auto map(Transform&& transform) const -> Result<std::decay_t<std::invoke_result_t<Transform, const T&>>> {
    using R = std::decay_t<std::invoke_result_t<Transform, const T&>>;
    if (isSuccess()) return Result<R>(Success<R>{std::forward<Transform>(transform)(data())});
    return Result<R>(failureValue());
  }

  QString toString() const {
    if (isSuccess()) return QStringLiteral("Success(") + detail::dataText(data()) + QStringLiteral(")");
    return QStringLiteral("Failure(") + message() + QStringLiteral(", ") + errorText(error()) + QStringLiteral(")");
  }

  bool operator==(const Result& other) const { return value_ == other.value_; }

 private:
  std::variant<Success<T>, Failure> value_;
};

// Drops a result on purpose. Only for a call whose outcome changes nothing that follows; the
// caller says why beside the call.
template <class T>
void discardResult(const Result<T>& result) {
  Q_UNUSED(result);
}

}  // namespace brumelo
