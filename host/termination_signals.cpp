#include "termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <csignal>

#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo::host {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The socket pair between the handler and the event loop: the handler writes into [0], the
// notifier reads [1]. Set before the handlers are installed and cleared after they are removed,
// so the handler only ever sees open sockets.
int stopSockets[2] = {-1, -1};

// Set by the handler, so that other threads know of a request the event loop has not read yet.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set inside a signal handler");

// Runs in whatever the signal interrupted: only async-signal-safe calls, errno left as it was.
void onStopSignal(int number) {
  const int saved = errno;
  stopRequested.store(true);
  const char byte = static_cast<char>(number);
  // The socket does not block: when it is full, a request is already waiting to be read.
  [[maybe_unused]] const ssize_t written = ::write(stopSockets[0], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (stopSockets[0] != -1) {
    logWarning(lcDesktop(), QStringLiteral("[Desktop] Stop signals are already watched"));
    return;
  }
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, stopSockets) != 0) {
    logWarning(lcDesktop(),
               QStringLiteral("[Desktop] Cannot watch stop signals: ") + QString::fromLocal8Bit(strerror(errno)));
    stopSockets[0] = stopSockets[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(stopSockets[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int number : kStopSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (int number : kStopSignals) {
    struct sigaction before {};
    ::sigaction(number, nullptr, &before);
    // A signal the program was started to ignore (nohup's SIGHUP) stays ignored.
    if (before.sa_handler == SIG_IGN) continue;
    ::sigaction(number, &action, nullptr);
  }
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  for (int number : kStopSignals) {
    struct sigaction current {};
    ::sigaction(number, nullptr, &current);
    if (current.sa_handler == onStopSignal) ::signal(number, SIG_DFL);
  }
  delete notifier_;
  notifier_ = nullptr;
  ::close(stopSockets[0]);
  ::close(stopSockets[1]);
  stopSockets[0] = stopSockets[1] = -1;
}

QString TerminationSignals::nameOf(int signalNumber) {
  switch (signalNumber) {
    case SIGTERM:
      return QStringLiteral("SIGTERM");
    case SIGINT:
      return QStringLiteral("SIGINT");
    case SIGHUP:
      return QStringLiteral("SIGHUP");
    default:
      return QStringLiteral("signal %1").arg(signalNumber);
  }
}

bool TerminationSignals::wasRequested() { return stopRequested.load(); }

void TerminationSignals::readPending() {
  char bytes[16];
  ssize_t count = 0;
  while ((count = ::read(stopSockets[1], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < count; ++i) emit requested(static_cast<unsigned char>(bytes[i]));
  }
}

}  // namespace brumelo::host

#include "moc_termination_signals.cpp"
