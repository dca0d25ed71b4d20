#pragma once
// One running program per data folder. Two processes on the same folder would both write the
// ledger and the saved session, each undoing the other's changes; so the first start holds a lock
// file in the folder and listens on a local socket named after the folder, and a later start
// knocks on that socket, so that the first answers and brings its window to the front, and leaves
// without touching anything else in the folder. The first listens on a thread of its own, so that
// it answers at once even while it is still starting (or busy) and its event loop does not run:
// only a holder that cannot run at all (stopped) leaves a knock unanswered.
#include <QObject>
#include <QString>
#include <memory>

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
    // The lock could not be taken for another reason (the folder cannot be created or written);
    // the program goes on and meets the same fault where it opens its files.
    unguarded,
  };

  static constexpr const char* kLockFileName = "brumelo.lock";

  // `folder` empty: the application-support folder.
  explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the folder's lock, or knocks on the holder's socket and waits a short while for its
  // answer. A lock left by a process that no longer runs is taken over. Only the lock file (and
  // the folder it needs) is ever created.
  Claim claim();

  // The folder guarded (after a claim, the application-support folder when none was given).
  const QString& folder() const { return folder_; }

  // The local socket's name for `folder`: the same for every spelling of one folder's path.
  static QString socketName(const QString& folder);

 signals:
  // A later start on the same folder knocked (told on this object's thread, once its event loop
  // runs; the knock itself was answered at once).
  void activationRequested();

 private:
  void listen();
  bool knock() const;

  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  // Runs the listening socket while the lock is held.
  std::unique_ptr<QThread> listener_;
};

}  // namespace brumelo
