#pragma once
// Error values carried through the system: the text of a thrown value, and the exception types
// that our own code throws.
#include <QString>
#include <exception>
#include <stdexcept>

namespace brumelo {

// Why the ledger refused a call, as far as the user can act on it. `none` for every failure that
// is not the ledger's (a check of ours, a thrown value of another kind). `busy`: a long job of this
// program (an import, a bulk save, a reset) is writing and the write must wait for its end.
enum class FailureCause { none, readOnly, diskFull, locked, damaged, ioError, busy, other };

// An exception whose message is a QString (UTF-8 in what()).
class AppException : public std::runtime_error {
 public:
  explicit AppException(const QString& message, FailureCause cause = FailureCause::none)
      : std::runtime_error(message.toStdString()), message_(message), cause_(cause) {}
  const QString& message() const { return message_; }
  FailureCause cause() const { return cause_; }

 private:
  QString message_;
  FailureCause cause_;
};

// The text of a thrown value: what() for standard exceptions, "null" for no error.
QString errorText(const std::exception_ptr& error);

// The cause an AppException carries; `none` for no error and for every other thrown value.
FailureCause failureCause(const std::exception_ptr& error);

// What is known of where a thrown value came from. C++ exceptions carry no stack, so this names
// the thrown type.
QString errorTrace(const std::exception_ptr& error);

}  // namespace brumelo
