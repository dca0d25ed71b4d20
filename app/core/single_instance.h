#pragma once
// One running program per data folder. Two processes on the same folder would both write the
// ledger and the saved session, each undoing the other's changes; so the first start holds a lock
// file in the folder and listens on a local socket named after the folder, and a later start
// knocks on that socket, so that the first answers and brings its window to the front, and leaves
// without touching anything else in the folder. The first listens on a thread of its own, so that
// it answers at once even while it is still starting (or busy) and its event loop does not run:
// only a holder that cannot run at all (stopped) leaves a knock unanswered. That answer is a
// promise; the later start leaves only once the holder's event loop has brought its window to the
// front and its close was not decided meanwhile. Once the holder's close is decided it answers
// that it is closing, and the later start waits for the lock instead of leaving, so that it opens
// its own window when the holder has gone.
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QThread;

namespace brumelo {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Claim {
    // This process holds the folder and listens for later starts.
    owner,
    // Another running process holds the folder and has been asked to come to the front.
    heldElsewhere,
    // The folder's lock is held and its holder did not answer: a program that is stopped or does
    // not listen, or one gone whose lock cannot be taken over (a folder that cannot be written).
    // The user is to be told.
    unanswered,
    // The holder said it is closing and still held the folder when the patience ran out (its close
    // waits for long work). The user is to be told.
    stillClosing,
    // The lock could not be taken for another reason (the folder cannot be created or written);
    // the program goes on and meets the same fault where it opens its files.
    unguarded,
  };

  static constexpr const char* kLockFileName = "brumelo.lock";
  // How long a later start waits for a holder that said it is closing to let the folder go (its
  // close may wait for long work, such as an import's commit); past it the start says the folder
  // is held. Also how long a start waits for a holder that promised to bring its window to the
  // front to say that it has (its main thread may still be busy starting).
  static constexpr int kClosePatienceMs = 60000;

  // `folder` empty: the application-support folder.
  explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the folder's lock, or knocks on the holder's socket and waits a short while for its
  // answer. A lock left by a process that no longer runs is taken over. Only the lock file (and
  // the folder it needs) is ever created.
  Claim claim();

  // Stops listening and lets the folder go (as the destruction does): called once the program has
  // closed its files, so that a later start finds them closed.
  void release();
  // From now on later starts are told that this holder is closing. Callable from any thread.
  void stopAnswering();
  // Whether later starts are told that this holder is closing. Callable from any thread.
  bool isClosing() const;
  // Asked on the listening thread at every knock, besides stopAnswering: whether the program is
  // closing (a stop requested by a signal that the event loop has not read yet, during a slow
  // start). Set before claim(); it must be safe to call from another thread.
  void setClosingCheck(std::function<bool()> closing) { closingCheck_ = std::move(closing); }

  // How long claim() waits for a holder that is closing, or that promised its window (tests give a
  // short one); kClosePatienceMs unless set.
  void setClosePatience(int milliseconds) { closePatienceMs_ = milliseconds; }

  // The folder guarded (after a claim, the application-support folder when none was given).
  const QString& folder() const { return folder_; }

  // The local socket's name for `folder`: the same for every spelling of one folder's path.
  static QString socketName(const QString& folder);

 signals:
  // A later start on the same folder knocked (told on this object's thread, once its event loop
  // runs and unless the close is decided by then; the knock itself was answered at once).
  void activationRequested();

 private:
  // What one knock on the holder's socket found.
  enum class Knock {
    // The holder has brought its window to the front.
    answered,
    // The holder is closing: its lock goes soon.
    closing,
    // The connection was taken and nothing came back (or the promised window never came): a
    // holder that cannot run.
    silent,
    // Nobody listens (yet, or any more), or the connection closed without a word.
    absent,
  };
  void listen();
  // On this object's thread, for a knock the listening thread promised a window to.
  void comeForward(const QPointer<QLocalSocket>& socket);
  // Has `reply` sent on the knock's connection, which is then closed, by the listening thread (the
  // socket is only ever used there).
  void settle(const QPointer<QLocalSocket>& socket, char reply);
  Knock knock(qint64 holderPid) const;

  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  // Runs the listening socket while the lock is held.
  std::unique_ptr<QThread> listener_;
  // The listening server, on the listener's thread; it lives as long as that thread runs.
  QLocalServer* server_ = nullptr;
  std::atomic<bool> closing_{false};
  std::function<bool()> closingCheck_;
  int closePatienceMs_ = kClosePatienceMs;
};

}  // namespace brumelo
