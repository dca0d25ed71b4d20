#pragma once
// The brumelo program started as a child process on a data folder of its own (XDG folders under
// `home`), offscreen and without a reachable backend, for the tests of how it starts and stops.
#include <grp.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace brumelo::test {

class BrumeloProgram {
 public:
  // The account the program runs as with `asAnotherAccount` while the tests run as root, whom no
  // permission stops: a read-only folder is then read-only for the program too.
  static constexpr uid_t kAnotherAccount = 65534;
  // How long a test waits at most for what the program does: only a safety net, since each wait
  // ends with the line or the exit it waits for; a program built with the sanitizers, on a loaded
  // machine, may take many seconds to start.
  static constexpr int kPatienceMs = 120000;

  // `built`: the program of this build; BRUMELO_PROGRAM_PATH in the environment (the sanitizer
  // leg's own build) comes first.
  // `extra`: variables set besides (or over) those below.
  BrumeloProgram(const QString& built, const QTemporaryDir& home, bool asAnotherAccount = false,
                 const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BRUMELO_BACKEND_URL", "http://127.0.0.1:9");
    env.insert(extra);
    process_.setProcessEnvironment(env);
    if (asAnotherAccount && ::geteuid() == 0) {
      process_.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kAnotherAccount) != 0 || ::setuid(kAnotherAccount) != 0) {
          ::_exit(127);
        }
      });
    }
    process_.start(qEnvironmentVariable("BRUMELO_PROGRAM_PATH", built), {});
  }
  ~BrumeloProgram() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  BrumeloProgram(const BrumeloProgram&) = delete;
  BrumeloProgram& operator=(const BrumeloProgram&) = delete;

  // Waits until the program has written `fragment` to its log; false when it ends first (or the
  // patience runs out).
  bool waitForLog(const QByteArray& fragment) {
    const QDeadlineTimer deadline(kPatienceMs);
    while (!log_.contains(fragment)) {
      if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) break;
      process_.waitForReadyRead(100);
      log_ += process_.readAllStandardError();
    }
    log_ += process_.readAllStandardError();
    return log_.contains(fragment);
  }

  // Adds what the program has written to its log since the last look, without waiting.
  void readLog() { log_ += process_.readAllStandardError(); }

  QProcess& process() { return process_; }
  const QByteArray& log() const { return log_; }

 private:
  QProcess process_;
  QByteArray log_;
};

}  // namespace brumelo::test
