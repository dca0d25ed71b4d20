#pragma once
// Sets an environment variable while it lives and then puts back what was there, an unset
// variable included (an empty TZ, for one, means UTC rather than the machine's zone).
#include <QByteArray>
#include <QtGlobal>

namespace brumelo::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    qputenv(name_, value);
  }
  ~ScopedEnv() {
    if (wasSet_) {
      qputenv(name_, previous_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool wasSet_;
  QByteArray previous_;
};

}  // namespace brumelo::test
