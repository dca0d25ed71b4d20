#pragma once
// A fresh temporary folder per test, and the application-support folder moved into it.
#include <QDir>
#include <QTemporaryDir>

#include "support/scoped_env.h"

namespace brumelo::test {

class TempAppSupport {
 public:
  TempAppSupport() = default;
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }

 private:
  QTemporaryDir dir_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.path().toUtf8()};
};

}  // namespace brumelo::test
