/*
 * Makes the process-wide web engine settings that must precede the application object.
 */
#include "web_engine_setup.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>
#include <unistd.h>

#include "features/account/data/auth_repository.h"

namespace brumelo {

void prepareWebEngine() {
  // A value already in the environment wins, even an empty one, since its presence alone is
  // tested.
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QWebEngineUrlScheme scheme(AuthRepository::kCallbackScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  QWebEngineUrlScheme::registerScheme(scheme);
}

}  // namespace brumelo
