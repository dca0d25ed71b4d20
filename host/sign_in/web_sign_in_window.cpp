#include "web_sign_in_window.h"

#include <QApplication>
#include <QCoroSignal>
#include <memory>
#include <tuple>
#include <QDialog>
#include <QVBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"

namespace brumelo {

// A request for the callback scheme that reached the network side: an image, a script's request, a
// style sheet or any other resource of the page. A callback only comes as a navigation of the
// page itself, so this one is refused and nothing of it answers the sign-in.
class CallbackSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    logWarning(lcAuth(), QStringLiteral("[Auth] Refused a request for the callback address from the sign-in page: ") +
                             addressForLog(job->requestUrl()));
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
  }
};

// The sign-in page's own script. Its console lines may quote an address with a code, tokens or a
// state (the page's own, or the callback's), so none of them reaches the log.
class SignInWebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

// Carries the end of one sign-in to the call that awaits it.
class SignInRelay : public QObject {
  Q_OBJECT

 signals:
  void ended(QUrl callback, bool unreachable);
};

// The window of one sign-in. It ends once: `ended` carries the callback address, or an empty
// address when the window was closed, its page could not be loaded (`unreachable`), its page's
// process died or another sign-in replaced it.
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
    profile_->installUrlSchemeHandler(scheme.toLatin1(), new CallbackSchemeHandler(profile_));
    page_ = new SignInWebPage(profile_, this);
    QWebEnginePage* page = page_;
    // A page that cannot be loaded ends the sign-in; the engine's own error page, which shows the
    // whole address, never appears.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(page, &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest& request) {
      if (request.url().scheme().compare(scheme_, Qt::CaseInsensitive) != 0) return;
      request.reject();
      // Only the page itself ends the sign-in, never a frame inside it.
      if (!request.isMainFrame()) {
        logWarning(lcAuth(), QStringLiteral("[Auth] Refused a callback address from a frame inside the sign-in page: ") +
                                 addressForLog(request.url()));
        return;
      }
      answer(request.url());
    });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& loading) {
      if (!cannotBeReached(loading)) return;
      logWarning(lcAuth(), QStringLiteral("[Auth] The sign-in page could not be loaded from %1: %2 (%3)")
                               .arg(addressForLog(loading.url()), loading.errorString())
                               .arg(loading.errorCode()));
      end(QUrl(), true);
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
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
    // Esc closes the window wherever the focus is, the page included (which keeps the keys it is
    // given to itself).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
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
  void ended(QUrl callback, bool unreachable);

 protected:
  // Closing the window and Esc both come here: the sign-in ends unanswered and the window goes.
  void done(int result) override {
    end(QUrl());
    QDialog::done(result);
    deleteLater();
  }

 private:
  // A load of the page that failed for want of a connection (a refused or dropped connection, a
  // name that does not resolve, a certificate, a time-out). A load that was stopped, the callback
  // navigation refused above among them, and a server's own error status are not.
  static bool cannotBeReached(const QWebEngineLoadingInfo& loading) {
    constexpr int kAborted = -3;
    return loading.status() == QWebEngineLoadingInfo::LoadFailedStatus && loading.errorCode() != kAborted &&
           loading.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain;
  }

  void answer(const QUrl& callback) {
    if (done_) return;
    end(callback);
    // Closed after the answer has been delivered, never from inside the engine's call.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }

  void end(const QUrl& callback, bool unreachable = false) {
    if (done_) return;
    done_ = true;
    emit ended(callback, unreachable);
  }

  QString scheme_;
  QWebEngineProfile* profile_ = nullptr;
  QWebEnginePage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
  bool done_ = false;
};

WebSignInWindow::WebSignInWindow(QWidget* parent) : parent_(parent) {}

WebSignInWindow::~WebSignInWindow() { cancel(); }

void WebSignInWindow::cancel() {
  if (open_) open_->abandon();
}

QCoro::Task<QUrl> WebSignInWindow::signIn(QUrl address, QString callbackScheme) {
  cancel();
  // The answer travels through an object of this call's own, which outlives the window.
  auto relay = std::make_unique<SignInRelay>();
  auto* page = new SignInPage(parent_, callbackScheme);
  QObject::connect(page, &SignInPage::ended, relay.get(), &SignInRelay::ended);
  open_ = page;
  page->start(address);
  const std::tuple<QUrl, bool> ended = co_await qCoro(relay.get(), &SignInRelay::ended);
  const QUrl& callback = std::get<0>(ended);
  if (std::get<1>(ended)) {
    throw SignInWindowError(SignInWindowError::Kind::unreachable, QStringLiteral("The sign-in page could not be reached"));
  }
  if (callback.isEmpty()) {
    throw SignInWindowError(SignInWindowError::Kind::closed, QStringLiteral("The sign-in window was closed"));
  }
  co_return callback;
}

}  // namespace brumelo

#include "web_sign_in_window.moc"
