// brumelo_backend_double: the local backend double as a program, so that Brumelo can be tried on
// a machine without a hosted backend.
// Usage: brumelo_backend_double [--port N] [--key KEY] [--auto-approve SECONDS]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <exception>

#include "account_double.h"
#include "backend_double.h"
#include "sync_double.h"
#include "double_ai_analysis.h"

// Returns 2 for an option value that cannot be used, 1 when the server fails to start, and
// otherwise the event loop's own code. The server is declared ahead of the doubles built on it
// because locals are destroyed in reverse order: sync keeps a reference to it.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("brumelo_backend_double"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Local backend double for Brumelo (127.0.0.1 only)"));
  parser.addHelpOption();
  const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                                      QStringLiteral("port"), QStringLiteral("54321"));
  const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Publishable key the double accepts."),
                                     QStringLiteral("key"));
  const QCommandLineOption approveOption(
      QStringLiteral("auto-approve"),
      QStringLiteral("Approve each pairing code this many seconds after it is made, as the phone would."),
      QStringLiteral("seconds"));
  parser.addOption(portOption);
  parser.addOption(keyOption);
  parser.addOption(approveOption);
  parser.process(app);

  bool ok = false;
  const uint port = parser.value(portOption).toUInt(&ok);
  // toUInt clears ok for text, an empty value or a negative number. The upper bound matters
  // because of the narrowing cast further down: 65536 would become 0 and quietly ask for any free
  // port.
  if (!ok || port > 65535) {
    QTextStream(stderr) << "brumelo_backend_double: invalid port " << parser.value(portOption) << '\n';
    return 2;
  }
  brumelo::BackendDouble server;
  QString key = parser.value(keyOption);
  // The option wins over the environment variable; with neither given, the server keeps the key it
  // starts with.
  if (key.isEmpty()) key = qEnvironmentVariable("BRUMELO_BACKEND_KEY");
  if (!key.isEmpty()) server.setPublishableKey(key);
  server.addUser({QStringLiteral("00000000-0000-4000-8000-000000000001"), QStringLiteral("tester@example.com"),
                  QJsonObject{{"full_name", QStringLiteral("Local Tester")}}, QJsonObject{}});
  brumelo::SyncDouble sync(server);
  brumelo::AccountDouble account(server, &sync);
  if (parser.isSet(approveOption)) {
    const int seconds = parser.value(approveOption).toInt(&ok);
    // Zero is accepted; -1 or text such as "soon" ends the program with code 2.
    if (!ok || seconds < 0) {
      QTextStream(stderr) << "brumelo_backend_double: invalid --auto-approve " << parser.value(approveOption) << '\n';
      return 2;
    }
    account.setAutoApproveSeconds(seconds);
  }
  brumelo::AiAnalysisDouble aiAnalysis(server);
  try {
    // The printed port is the one start returns, since with port 0 the request does not tell it.
    // Qt::endl flushes the line before exec blocks, so a program reading through a pipe sees it at
    // once.
    const quint16 bound = server.start(static_cast<quint16>(port));
    QTextStream(stdout) << "[BackendDouble] Listening on http://127.0.0.1:" << bound << Qt::endl;
  } catch (const std::exception& e) {
    QTextStream(stderr) << "[BackendDouble] " << e.what() << '\n';
    return 1;
  }
  return QCoreApplication::exec();
}
