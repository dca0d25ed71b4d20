#pragma once
// A fresh temporary folder per test, and the application-support folder moved into it.
#include <QDir>
#include <QTemporaryDir>

namespace brumelo::test {

class TempAppSupport {
 public:
  TempAppSupport() {
    previous_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
  }
  ~TempAppSupport() { qputenv("XDG_DATA_HOME", previous_); }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

}  // namespace brumelo::test
