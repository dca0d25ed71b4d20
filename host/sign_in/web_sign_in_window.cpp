#include "web_sign_in_window.h"

#include <QApplication>
#include <QCoroSignal>
#include <memory>
#include <QDialog>
#include <QVBoxLayout>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {

// A request for the callback scheme that reached the network side without a navigation request
// of the page (a sub-frame or a resource): its address answers all the same.
class CallbackSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl address = job->requestUrl();
    job->fail(QWebEngineUrlRequestJob::RequestAborted);
    emit called(address);
  }

 signals:
  void called(QUrl address);
};

// Carries the end of one sign-in to the call that awaits it.
class SignInRelay : public QObject {
  Q_OBJECT

 signals:
  void ended(QUrl callback);
};

// The window of one sign-in. It ends once: `ended` carries the callback address, or an empty
// address when the window was closed, its page's process died or another sign-in replaced it.
class SignInPage : public QDialog {
  Q_OBJECT

 public:
  SignInPage(QWidget* parent, const QString& scheme) : QDialog(parent), scheme_(scheme) {
    setObjectName(QStringLiteral("signInWindow"));
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowFlag(Qt::Window);
    resize(520, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A profile of its own, kept in memory only: nothing of the sign-in stays on disk.
    profile_ = new QWebEngineProfile(this);
    auto* handler = new CallbackSchemeHandler(profile_);
    profile_->installUrlSchemeHandler(scheme.toLatin1(), handler);
    connect(handler, &CallbackSchemeHandler::called, this, &SignInPage::answer);
    page_ = new QWebEnginePage(profile_, this);
    QWebEnginePage* page = page_;
    connect(page, &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest& request) {
      if (request.url().scheme().compare(scheme_, Qt::CaseInsensitive) != 0) return;
      request.reject();
      answer(request.url());
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
              if (status == QWebEnginePage::NormalTerminationStatus) return;
              logWarning(lcAuth(), QStringLiteral("[Auth] The sign-in page's process ended (status %1, code %2)")
                                       .arg(int(status))
                                       .arg(code));
              end(QUrl());
            });
    view_ = new QWebEngineView(this);
    view_->setAccessibleName(windowTitle());
    view_->setPage(page);
    layout->addWidget(view_);
  }

  ~SignInPage() override {
    end(QUrl());
    // The view and its page must go before their profile.
    delete view_;
    delete page_;
  }

  void start(const QUrl& address) {
    view_->load(address);
    show();
    raise();
    activateWindow();
    view_->setFocus();
  }

  // Ends the sign-in with no answer and closes the window.
  void abandon() {
    end(QUrl());
    close();
  }

 signals:
  void ended(QUrl callback);

 protected:
  // Closing the window and Esc both come here: the sign-in ends unanswered and the window goes.
  void done(int result) override {
    end(QUrl());
    QDialog::done(result);
    deleteLater();
  }

 private:
  void answer(const QUrl& callback) {
    if (done_) return;
    end(callback);
    // Closed after the answer has been delivered, never from inside the engine's call.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }

  void end(const QUrl& callback) {
    if (done_) return;
    done_ = true;
    emit ended(callback);
  }

  QString scheme_;
  QWebEngineProfile* profile_ = nullptr;
  QWebEnginePage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
  bool done_ = false;
};

WebSignInWindow::WebSignInWindow(QWidget* parent) : parent_(parent) {}

WebSignInWindow::~WebSignInWindow() {
  if (open_) open_->abandon();
}

QCoro::Task<QUrl> WebSignInWindow::signIn(QUrl address, QString callbackScheme) {
  if (open_) open_->abandon();
  // The answer travels through an object of this call's own, which outlives the window.
  auto relay = std::make_unique<SignInRelay>();
  auto* page = new SignInPage(parent_, callbackScheme);
  QObject::connect(page, &SignInPage::ended, relay.get(), &SignInRelay::ended);
  open_ = page;
  page->start(address);
  const QUrl callback = co_await qCoro(relay.get(), &SignInRelay::ended);
  if (callback.isEmpty()) throw AppException(QStringLiteral("The sign-in window was closed"));
  co_return callback;
}

}  // namespace brumelo

#include "web_sign_in_window.moc"
