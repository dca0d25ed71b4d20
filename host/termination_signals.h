#pragma once
// The system's requests to stop (SIGTERM from a service manager or the end of the desktop session,
// SIGINT from Ctrl+C in a terminal, SIGHUP when the terminal goes) reach the event loop as
// `requested`, so the program closes as closing its window does instead of dying where it
// stands. The handler only writes the signal's number into a socket pair; a socket notifier reads
// it on the thread that made the watcher. One watcher at a time in a process.
#include <QObject>

class QSocketNotifier;

namespace brumelo::host {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  // Gives the three signals back their default handling.
  ~TerminationSignals() override;

  // False when the signals could not be caught (they then end the program as before).
  bool isWatching() const { return notifier_ != nullptr; }

  // "SIGTERM", "SIGINT" or "SIGHUP".
  static QString nameOf(int signalNumber);
  // Whether a request to stop has arrived, also before the event loop has read it (during a slow
  // start). Safe to call from any thread.
  static bool wasRequested();

 signals:
  void requested(int signalNumber);

 private:
  void readPending();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace brumelo::host
