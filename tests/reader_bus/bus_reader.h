#pragma once
// What a screen reader hears of this program, heard on the accessibility bus: the program runs
// Qt's own bridge to the bus, and a reader's client (reader_bus_listener, built on libatspi)
// listens there and reports each event with the role, name and description a reader reads for
// its object. The program must run with a session bus, the accessibility bus and an X display
// (run_on_reader_bus.sh starts them).
//
//   BusReader reader;
//   ASSERT_TRUE(reader.start()) << reader.why();
//   ... MessageBar::show(window, "저장되었습니다") ...
//   EXPECT_TRUE(reader.waitFor([](const HeardEvent& e) { return e.isAlertShown("저장되었습니다"); }));
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace brumelo::test {

struct HeardEvent {
  QString type;  // "object:state-changed:showing", "object:property-change:accessible-name", "focus:"
  int detail1 = 0;
  int detail2 = 0;
  QString path;  // the object's path on the bus
  QString role;  // as a reader names it: "push button", "alert", "radio button"
  QString name;
  QString description;

  // An alert that came into view, named `text`.
  bool isAlertShown(const QString& text) const {
    return type == QLatin1String("object:state-changed:showing") && detail1 == 1 && role == QLatin1String("alert") &&
           name == text;
  }
};

class BusReader {
 public:
  BusReader();
  ~BusReader();
  BusReader(const BusReader&) = delete;
  BusReader& operator=(const BusReader&) = delete;

  // Starts the listener and waits until what the program sends reaches it; false when either
  // does not come, with why().
  bool start();
  QString why() const { return why_; }

  // The program's one reader, started at its first use (and ended by endShared, before the
  // application object goes); a case asserts that started() holds.
  static BusReader& shared();
  static void endShared();
  bool started() const { return started_; }

  // Waits until everything the program sent before reached the listener (a mark sent after it
  // came back). False when the mark never comes.
  bool settle();
  // Forgets what was heard.
  void forget() { heard_.clear(); }
  // Waits until the listener heard an event that `wanted` takes; false when none comes.
  bool waitFor(const std::function<bool(const HeardEvent&)>& wanted);

  // What was heard since the listener started or was last told to forget, in order.
  QList<HeardEvent> heard() const { return heard_; }
  // What was heard, one event a line: for a failure's message.
  QString transcript() const;
  // Those of `type` about `object`.
  QList<HeardEvent> heardOf(const QObject* object, const QString& type) const;

  // The path on the bus of `object`'s accessible interface.
  static QString pathOf(const QObject* object);

 private:
  void readLines();
  // Sends a name change of the probe and waits until the listener hears it.
  bool markHeard();

  QProcess listener_;
  bool ready_ = false;
  bool started_ = false;
  QList<HeardEvent> heard_;
  QString why_;
  std::unique_ptr<QWidget> probe_;  // an object whose name changes mark a point in what is sent
  int marks_ = 0;
};

}  // namespace brumelo::test
