#include "core/log.h"

#include <QByteArray>
#include <cstdio>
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
}  // namespace

void logLine(const QString& line) {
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

LogSink setLogSink(LogSink sink) {
  std::lock_guard lock(logMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

}  // namespace brumelo
