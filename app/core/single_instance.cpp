#include "core/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>

#include "core/app_support.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/private_files.h"

namespace brumelo {
namespace {

// The holder may have taken the lock a moment ago and not be listening yet.
constexpr int kKnockPatienceMs = 3000;
constexpr int kKnockAttemptMs = 250;
// How long a holder that took the knock has to answer it. The system takes a connection for a
// process that cannot run (stopped): only its answer tells that it will bring its window to the
// front. The holder answers from its listening thread, whatever its main thread is doing.
constexpr int kReplyPatienceMs = 2000;
// On the listening thread: sends `reply` on a knock's connection and closes it.
void lastAnswer(QLocalSocket* socket, char reply) {
  socket->write(&reply, 1);
  socket->flush();
  socket->disconnectFromServer();
  socket->deleteLater();
}

// What the holder answers a knock with: it will bring its window to the front, or it is closing.
// After the first, once its event loop has brought the window to the front, it says that it has,
// or that its close was decided meanwhile, and closes the connection.
constexpr char kReply = '!';
constexpr char kClosingReply = '-';
constexpr char kCameForwardReply = '+';

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release() {
  if (listener_) {
    // The socket is closed on its own thread as the thread ends.
    listener_->quit();
    listener_->wait();
    listener_.reset();
    server_ = nullptr;
  }
  if (lock_) {
    lock_.reset();
    logLine(lcInstance(), QStringLiteral("[Instance] Let %1 go").arg(folder_));
  }
}

QString SingleInstance::socketName(const QString& folder) {
  const QFileInfo info(folder);
  const QString canonical = info.canonicalFilePath();
  const QString path = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
  // Hashed: a socket's path has a short length limit, and a folder's path may be long.
  const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return QStringLiteral("brumelo-") + QString::fromLatin1(digest);
}

SingleInstance::Claim SingleInstance::claim() {
  if (lock_) return Claim::owner;
  QString folder = folder_;
  try {
    if (folder.isEmpty()) folder = applicationSupportDirectory();
  } catch (...) {
    logLine(lcInstance(),
            QStringLiteral("[Instance] Cannot guard the data folder: ") + errorText(std::current_exception()));
    return Claim::unguarded;
  }
  if (!ensurePrivateFolder(folder) && !QFileInfo(folder).isDir()) {
    logLine(lcInstance(), QStringLiteral("[Instance] Cannot guard the data folder: cannot create ") + folder);
    return Claim::unguarded;
  }
  folder_ = folder;

  const QString lockPath = QDir(folder).filePath(QString::fromLatin1(kLockFileName));
  auto lock = std::make_unique<QLockFile>(lockPath);
  // The lock is held for the program's whole run: it goes stale only when its process is gone.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    makeFilePrivate(lockPath);
    lock_ = std::move(lock);
    listen();
    return Claim::owner;
  }
  if (lock->error() != QLockFile::LockFailedError) {
    logLine(lcInstance(), QStringLiteral("[Instance] Cannot lock %1, going on unguarded").arg(folder));
    return Claim::unguarded;
  }
  qint64 pid = 0;
  QString host;
  QString application;
  lock->getLockInfo(&pid, &host, &application);
  // Nobody listening yet: a holder that took the lock a moment ago; nobody any more: one that is
  // ending. Either way the lock is tried again until the patience runs out.
  QDeadlineTimer patience(kKnockPatienceMs);
  bool toldClosing = false;
  while (true) {
    switch (knock(pid)) {
      case Knock::answered:
        logLine(lcInstance(),
                QStringLiteral("[Instance] Already running for %1 (process %2); its window came to the front")
                    .arg(folder)
                    .arg(pid));
        return Claim::heldElsewhere;
      case Knock::silent:
        logWarning(lcInstance(),
                   QStringLiteral("[Instance] %1 is locked by process %2, which did not answer%3")
                       .arg(folder)
                       .arg(pid)
                       .arg(canWriteIn(folder) ? QString() : QStringLiteral("; the folder cannot be written")));
        return Claim::unanswered;
      case Knock::closing:
        if (!toldClosing) {
          toldClosing = true;
          patience = QDeadlineTimer(closePatienceMs_);
          logLine(lcInstance(), QStringLiteral("[Instance] The program holding %1 (process %2) is closing; waiting "
                                               "for it to let the folder go")
                                    .arg(folder)
                                    .arg(pid));
        }
        break;
      case Knock::absent:
        break;
    }
    if (lock->tryLock(kKnockAttemptMs / 2)) {
      makeFilePrivate(lockPath);
      lock_ = std::move(lock);
      logLine(lcInstance(), QStringLiteral("[Instance] The program that held %1 has let it go").arg(folder));
      listen();
      return Claim::owner;
    }
    if (patience.hasExpired()) {
      if (toldClosing) {
        logWarning(
            lcInstance(),
            QStringLiteral("[Instance] %1 is locked by process %2, which is still closing").arg(folder).arg(pid));
        return Claim::stillClosing;
      }
      logWarning(lcInstance(),
                 QStringLiteral("[Instance] %1 is locked by process %2, which did not answer%3")
                     .arg(folder)
                     .arg(pid)
                     .arg(canWriteIn(folder) ? QString() : QStringLiteral("; the folder cannot be written")));
      return Claim::unanswered;
    }
  }
}

void SingleInstance::stopAnswering() {
  if (!closing_.exchange(true)) {
    logLine(lcInstance(), QStringLiteral("[Instance] Closing: a later start waits for the data folder"));
  }
}

bool SingleInstance::isClosing() const { return closing_.load() || (closingCheck_ && closingCheck_()); }

void SingleInstance::listen() {
  const QString name = socketName(folder_);
  // Whoever holds the lock owns the name, so a socket left by a killed holder can go.
  QLocalServer::removeServer(name);
  auto listener = std::make_unique<QThread>();
  listener->setObjectName(QStringLiteral("Instance listener"));
  auto* server = new QLocalServer;
  server->setSocketOptions(QLocalServer::UserAccessOption);
  server->moveToThread(listener.get());
  connect(listener.get(), &QThread::finished, server, &QObject::deleteLater);
  listener->start();
  // The server listens on its own thread, where its connections are then taken.
  QString failure;
  QMetaObject::invokeMethod(
      server,
      [this, server, &name, &failure] {
        if (!server->listen(name)) {
          failure = server->errorString();
          return;
        }
        connect(server, &QLocalServer::newConnection, server, [this, server] {
          while (QLocalSocket* socket = server->nextPendingConnection()) {
            // Answered here and now, while the main thread may still be starting the program.
            if (isClosing()) {
              lastAnswer(socket, kClosingReply);
              continue;
            }
            socket->write(&kReply, 1);
            socket->flush();
            // A start that stops waiting closes its end.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The window is asked for on the main thread, once its event loop runs (a knock
            // before the window exists brings it to the front as soon as it is there).
            QMetaObject::invokeMethod(
                this, [this, socket = QPointer<QLocalSocket>(socket)] { comeForward(socket); }, Qt::QueuedConnection);
          }
        });
      },
      Qt::BlockingQueuedConnection);
  listener_ = std::move(listener);
  server_ = server;
  if (!failure.isEmpty()) {
    logLine(lcInstance(), QStringLiteral("[Instance] Cannot listen for later starts: ") + failure);
  }
}

void SingleInstance::comeForward(const QPointer<QLocalSocket>& socket) {
  if (isClosing()) {
    settle(socket, kClosingReply);
    return;
  }
  logLine(lcInstance(), QStringLiteral("[Instance] Another start on this folder asked for the window"));
  emit activationRequested();
  // A close that the window system sent before the knock was read (the main thread was busy) is
  // delivered in the loop's pass after this one: the start hears of the window only after it.
  QMetaObject::invokeMethod(
      this, [this, socket] { settle(socket, isClosing() ? kClosingReply : kCameForwardReply); }, Qt::QueuedConnection);
}

void SingleInstance::settle(const QPointer<QLocalSocket>& socket, char reply) {
  if (!server_) return;
  QMetaObject::invokeMethod(
      server_,
      [socket, reply] {
        if (socket) lastAnswer(socket, reply);
      },
      Qt::QueuedConnection);
}

SingleInstance::Knock SingleInstance::knock(qint64 holderPid) const {
  QLocalSocket socket;
  socket.connectToServer(socketName(folder_), QIODevice::ReadWrite);
  if (!socket.waitForConnected(kKnockAttemptMs)) return Knock::absent;
  // The answer, or the connection closed by a holder whose listening thread is ending.
  char reply = 0;
  if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(kReplyPatienceMs)) socket.getChar(&reply);
  if (reply == kReply) {
    // A promise: the holder's event loop brings the window to the front, unless its close is
    // decided first; it then says which, or ends (its lock goes with it) without a word.
    logLine(lcInstance(), QStringLiteral("[Instance] The program holding %1 (process %2) will bring its window to "
                                         "the front; waiting until it has")
                              .arg(folder_)
                              .arg(holderPid));
    reply = 0;
    if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(closePatienceMs_)) socket.getChar(&reply);
  }
  const bool stillConnected = socket.state() == QLocalSocket::ConnectedState;
  socket.abort();
  if (reply == kCameForwardReply) return Knock::answered;
  if (reply == kClosingReply) return Knock::closing;
  return stillConnected ? Knock::silent : Knock::absent;
}

}  // namespace brumelo

#include "moc_single_instance.cpp"
