/*
 * Installs itself as the log sink and hands back the sink it replaced when destroyed, so nested
 * captures must end in reverse order.
 */
#pragma once
// Collects the log lines written while it lives.
#include <QStringList>

#include "core/log.h"

namespace brumelo::test {

class LogCapture {
 public:
  LogCapture() {
    previous_ = setLogSink([this](const QString& line) { lines_ << line; });
  }
  ~LogCapture() { setLogSink(std::move(previous_)); }
  // The installed sink holds this object's address, so a copy would receive no lines yet restore
  // the sink a second time.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const QStringList& lines() const { return lines_; }
  bool contains(const QString& fragment) const {
    for (const QString& line : lines_) {
      if (line.contains(fragment)) return true;
    }
    return false;
  }
  int count(const QString& fragment) const {
    int n = 0;
    // A line holding the fragment twice still adds one.
    for (const QString& line : lines_) n += line.contains(fragment) ? 1 : 0;
    return n;
  }

 private:
  QStringList lines_;
  LogSink previous_;
};

}  // namespace brumelo::test
