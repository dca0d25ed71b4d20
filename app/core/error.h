#pragma once
// Error values carried through the system: the text of a thrown value, and the exception types
// that our own code throws.
#include <QString>
#include <exception>
#include <stdexcept>

namespace brumelo {

// An exception whose message is a QString (UTF-8 in what()).
class AppException : public std::runtime_error {
 public:
  explicit AppException(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// The text of a thrown value: what() for standard exceptions, "null" for no error.
QString errorText(const std::exception_ptr& error);

// What is known of where a thrown value came from. C++ exceptions carry no stack, so this names
// the thrown type.
QString errorTrace(const std::exception_ptr& error);

}  // namespace brumelo
