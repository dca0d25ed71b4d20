#pragma once
// The application object of the program and of the tests. An exception that a slot or an event
// handler lets out would otherwise unwind through Qt's event dispatch and end the process; here
// it is logged at warning level with the receiver and the event it was handling, and the event
// counts as not handled.
#include <QApplication>

namespace brumelo {

class GuardedApplication : public QApplication {
  Q_OBJECT

 public:
  GuardedApplication(int& argc, char** argv);
  // Delivers what still waits for a turn of the event loop (callers of pages closed on the way
  // out), while the widgets and the platform are still there.
  ~GuardedApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace brumelo
