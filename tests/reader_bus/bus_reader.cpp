/*
 * Turns the listener process's output into a list of heard events and lets a test wait for one of
 * them. Lines arrive through readLines while waitUntil polls, and the queries and waits then look
 * through the same list. To know that everything sent so far has arrived, a numbered name change
 * is put on a hidden probe widget and awaited like any other event. start() has to succeed before
 * the waits can find anything.
 */
#include "bus_reader.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "support/event_loop.h"

namespace brumelo::test {
namespace {

// Undoes the listener's escaping in one pass, so an escaped backslash followed by a plain t stays
// a backslash and a t instead of turning into a tab. A lone backslash at the end is kept as it is.
QString unescaped(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const QChar next = text[++i];
    out += next == QLatin1Char('t') ? QChar('\t') : next == QLatin1Char('n') ? QChar('\n') : next;
  }
  return out;
}

}  // namespace

BusReader::BusReader() : probe_(std::make_unique<QWidget>()) {
  probe_->setObjectName(QStringLiteral("busReaderProbe"));
  QObject::connect(&listener_, &QProcess::readyReadStandardOutput, [this] { readLines(); });
}

BusReader::~BusReader() {
  if (listener_.state() == QProcess::NotRunning) return;
  // The listener ends when its input closes; the loop turns meanwhile, since it may still be
  // asking this program about an event.
  listener_.closeWriteChannel();
  if (!waitUntil([this] { return listener_.state() == QProcess::NotRunning; })) {
    listener_.kill();
    listener_.waitForFinished();
  }
}

bool BusReader::start() {
  // Asked first, the platform makes its bridge, which turns itself on once it reaches the bus.
  if (!waitUntil([] { return QAccessible::isActive(); })) {
    why_ = QStringLiteral("Qt's accessibility bridge on the platform '%1' did not turn on (no accessibility bus, or "
                          "no reader said to run?)")
               .arg(QGuiApplication::platformName());
    return false;
  }
  listener_.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/reader_bus_listener"));
  listener_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  listener_.start();
  // The wait also ends when the process stops, so ready_ is checked again to tell a listener that
  // runs from one that quit early.
  if (!waitUntil([this] { return ready_ || listener_.state() == QProcess::NotRunning; }) || !ready_) {
    why_ = QStringLiteral("the listener did not start: ") + listener_.errorString();
    return false;
  }
  // The bridge learns of the new listener from the registry and sends nothing before: the first
  // marks may be lost, so each is sent again until one is heard.
  QTimer again;
  QObject::connect(&again, &QTimer::timeout, [this] { probe_->setAccessibleName(QString::number(++marks_)); });
  again.start(100);
  started_ = markHeard();
  if (!started_) why_ = QStringLiteral("the listener hears nothing the program sends");
  // The marks themselves are events too, and would otherwise show up in the first transcript.
  heard_.clear();
  return started_;
}

namespace {

std::unique_ptr<BusReader>& sharedReader() {
  static std::unique_ptr<BusReader> reader;
  return reader;
}

}  // namespace

BusReader& BusReader::shared() {
  if (!sharedReader()) {
    // The result of start() is kept in started() and why(), so a failed start is not tried again
    // on later calls.
    sharedReader() = std::make_unique<BusReader>();
    sharedReader()->start();
  }
  return *sharedReader();
}

void BusReader::endShared() { sharedReader().reset(); }

bool BusReader::settle() { return markHeard(); }

bool BusReader::markHeard() {
  const QString path = pathOf(probe_.get());
  // The number is taken before sending, and any later one counts as well, because the timer in
  // start() may raise marks_ meanwhile: with marks_ at 4, from is 5, and hearing "6" is enough
  // even if "5" was lost.
  const int from = marks_ + 1;
  probe_->setAccessibleName(QString::number(++marks_));
  return waitFor([&](const HeardEvent& event) {
    return event.path == path && event.type == QLatin1String("object:property-change:accessible-name") &&
           event.name.toInt() >= from;
  });
}

bool BusReader::waitFor(const std::function<bool(const HeardEvent&)>& wanted) {
  // Kept between polls so that each event is tested once. It begins at 0, so events heard before
  // the call can match too; call forget() first to wait for new ones.
  qsizetype looked = 0;
  return waitUntil([&] {
    for (; looked < heard_.size(); ++looked) {
      if (wanted(heard_[looked])) return true;
    }
    return false;
  });
}

QList<HeardEvent> BusReader::heardOf(const QObject* object, const QString& type) const {
  const QString path = pathOf(object);
  QList<HeardEvent> found;
  for (const HeardEvent& event : heard_) {
    if (event.path == path && event.type == type) found << event;
  }
  return found;
}

QString BusReader::transcript() const {
  QStringList lines;
  for (const HeardEvent& e : heard_) {
    lines << QStringLiteral("%1 %2 %3 %4 [%5] '%6' '%7'")
                 .arg(e.type)
                 .arg(e.detail1)
                 .arg(e.detail2)
                 .arg(e.path, e.role, e.name, e.description);
  }
  return lines.join(QLatin1Char('\n'));
}

QString BusReader::pathOf(const QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QObject*>(object));
  return face ? QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(face)) : QString();
}

void BusReader::readLines() {
  while (listener_.canReadLine()) {
    const QString line = QString::fromUtf8(listener_.readLine()).chopped(1);
    if (line == QLatin1String("ready")) {
      ready_ = true;
      continue;
    }
    const QStringList fields = line.split(QLatin1Char('\t'));
    // The word "event" and its seven values make eight fields; tabs inside texts come escaped, so
    // they cannot add to the count.
    if (fields.size() != 8 || fields[0] != QLatin1String("event")) continue;
    heard_.append(HeardEvent{unescaped(fields[1]), fields[2].toInt(), fields[3].toInt(), unescaped(fields[4]),
                             unescaped(fields[5]), unescaped(fields[6]), unescaped(fields[7])});
  }
}

}  // namespace brumelo::test
