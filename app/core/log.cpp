#include "core/log.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace brumelo {
namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink& currentSink() {
  static LogSink sink;
  return sink;
}
QtMessageHandler& previousHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

bool isOwnCategory(const char* category) {
  static constexpr char kPrefix[] = "brumelo.";
  return category != nullptr && std::strncmp(category, kPrefix, sizeof kPrefix - 1) == 0;
}

void writeLine(const QString& line) {
  LogSink sink;
  {
    std::lock_guard lock(logMutex());
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    sink = currentSink();
  }
  if (sink) sink(line);
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (isOwnCategory(context.category)) {
    writeLine(message);
    return;
  }
  // qInstallMessageHandler hands back Qt's default handler rather than null, so this is set.
  if (QtMessageHandler previous = previousHandler()) previous(type, context, message);
}

}  // namespace

void installLogHandler() {
  static std::once_flag once;
  std::call_once(once, [] { previousHandler() = qInstallMessageHandler(handleMessage); });
}

// In place before anything logs through qCInfo and friends, not only through logLine.
Q_COREAPP_STARTUP_FUNCTION(installLogHandler)

void logLine(const QLoggingCategory& category, const QString& line) {
  if (!category.isInfoEnabled()) return;
  installLogHandler();
  // Printf-style rather than the QDebug stream, which would trim a trailing space off the text.
  QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info("%s", qUtf8Printable(line));
}

void logWarning(const QLoggingCategory& category, const QString& line) {
  if (!category.isWarningEnabled()) return;
  installLogHandler();
  QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning("%s", qUtf8Printable(line));
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard lock(logMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

}  // namespace brumelo
