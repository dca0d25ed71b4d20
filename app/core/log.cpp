#include "core/log.h"
#include "core/log_batch.h"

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

// The lines a LogBatch of this thread holds back, and how many are open.
struct HeldLines {
  int depth = 0;
  QByteArray bytes;
};
HeldLines& heldLines() {
  thread_local HeldLines held;
  return held;
}

void writeBytes(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

void writeLine(const QString& line) {
  // The line and its end in one write: standard error is unbuffered, so each call is a system
  // call, and a dashboard refresh writes a few dozen lines.
  QByteArray bytes = line.toUtf8();
  bytes.append('\n');
  HeldLines& held = heldLines();
  if (held.depth > 0) held.bytes += bytes;
  LogSink sink;
  {
    std::lock_guard lock(logMutex());
    if (held.depth == 0) writeBytes(bytes);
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

namespace {

// The text handed to the message handler as it stands: neither the QDebug stream (which would trim
// a trailing space off it) nor a printf-style format (a round trip through UTF-8 for every line).
void emitLine(QtMsgType type, const QLoggingCategory& category, const QString& line) {
  installLogHandler();
  const QMessageLogContext context(nullptr, 0, nullptr, category.categoryName());
  qt_message_output(type, context, line);
}

}  // namespace

void logLine(const QLoggingCategory& category, const QString& line) {
  if (category.isInfoEnabled()) emitLine(QtInfoMsg, category, line);
}

void logWarning(const QLoggingCategory& category, const QString& line) {
  if (category.isWarningEnabled()) emitLine(QtWarningMsg, category, line);
}

LogBatch::LogBatch() { ++heldLines().depth; }

LogBatch::~LogBatch() {
  HeldLines& held = heldLines();
  if (--held.depth > 0 || held.bytes.isEmpty()) return;
  std::lock_guard lock(logMutex());
  writeBytes(held.bytes);
  held.bytes.clear();
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard lock(logMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

}  // namespace brumelo
