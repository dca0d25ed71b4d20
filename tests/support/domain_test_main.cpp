// Main of the test executables that link the domain alone: a QCoreApplication, with the
// application's data and configuration folders moved into a temporary folder.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/providers/pending_resumes.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brumelo"));
  ::testing::InitGoogleTest(&argc, argv);
  const int code = RUN_ALL_TESTS();
  brumelo::deliverPendingResumes();  // callers still waiting for their turn finish
  return code;
}
