#include "core/guarded_application.h"

#include <QEvent>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brumelo {

class ThrowingReceiver : public QObject {
  Q_OBJECT

 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("disk I/O error");
    return QObject::event(event);
  }
};

namespace {

std::vector<std::pair<QtMsgType, QString>>& seenMessages() {
  static std::vector<std::pair<QtMsgType, QString>> seen;
  return seen;
}

// An exception out of an event handler (a slot run from a click, a timer, a queued call) would
// unwind through Qt and end the program: the application logs it as a warning instead.
TEST(GuardedApplicationTest, AnExceptionLeavingAHandlerIsLoggedWithItsReceiverAndEventAndTheProgramGoesOn) {
  ASSERT_NE(qobject_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
  ThrowingReceiver receiver;
  receiver.setObjectName(QStringLiteral("saveButton"));
  seenMessages().clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        seenMessages().emplace_back(type, message);
      });
  QEvent event(QEvent::User);
  const bool handled = QCoreApplication::sendEvent(&receiver, &event);
  QEvent ordinary(QEvent::DynamicPropertyChange);
  QCoreApplication::sendEvent(&receiver, &ordinary);
  qInstallMessageHandler(previous);

  EXPECT_FALSE(handled);
  ASSERT_EQ(seenMessages().size(), 1u);
  EXPECT_EQ(seenMessages()[0].first, QtWarningMsg);
  EXPECT_EQ(seenMessages()[0].second,
            "[Desktop] Unhandled error in brumelo::ThrowingReceiver \"saveButton\" handling User: disk I/O error");
}

}  // namespace
}  // namespace brumelo

#include "guarded_application_test.moc"
