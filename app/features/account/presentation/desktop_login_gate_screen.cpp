/*
 * Shows one view at a time under a fixed icon and title, chosen by the session state, and tells
 * its owner when a sync completes. A session change always rebuilds the view; a sync change does
 * so only while the session is active, and a newly finished sync then calls onSyncComplete_. Each
 * build method returns a new widget, which rebuild() names, puts in place of the old one and
 * shows. The buttons call the session or the model and leave the view alone: it changes when the
 * model signals.
 */
#include "features/account/presentation/desktop_login_gate_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/overloaded.h"
#include "features/account/presentation/brand_marks.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/account/presentation/pairing_code_view.h"
#include "widgets/progress_spinner.h"
#include "features/account/presentation/session_screen_parts.h"
#include "features/account/presentation/session_texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

constexpr int kGateMaxColumnWidth = 480;
constexpr int kMargin = 48;
constexpr int kGateIconSide = 80;
constexpr int kIconRadius = 20;

const Texts kGateTitle{"브루멜로 PC", "ブルメロ PC", "Brumelo PC"};
const Texts kSignInLine{"PC에서 사용하려면\n모바일과 같은 계정으로 로그인하세요",
                        "モバイルアプリと同じアカウントで\nログインしてください",
                        "Sign in with the same account\nas your mobile app"};
const Texts kSigningIn{"브라우저에서 로그인 중...", "ブラウザでログイン中...", "Signing in via browser..."};
const Texts kBrowserGuide{"브라우저에서 계정 로그인을 완료해주세요.\n로그인이 완료되면 자동으로 연결됩니다.",
                          "ブラウザでログインを完了してください。\n完了後、自動的に接続されます。",
                          "Please complete the login in your browser.\nYou'll be connected automatically once done."};
const Texts kPairingCode{"인증 코드", "認証コード", "Pairing Code"};
const Texts kSyncing{"동기화 중...", "同期中...", "Syncing..."};
const Texts kSessionActive{"PC 세션 활성", "PCセッション有効", "PC session active"};
const Texts kRetry{"다시 시도", "再試行", "Retry"};
const Texts kServerUnreachable{"서버에 연결할 수 없습니다.\n인터넷 연결을 확인한 뒤 다시 시도해주세요.",
                               "サーバーに接続できません。\nインターネット接続を確認して、もう一度お試しください。",
                               "The server cannot be reached.\nCheck your internet connection and try again."};
const Texts kRefusedByProvider{"계정 로그인이 취소되었거나 거부되었습니다.\n다시 시도해주세요.",
                               "アカウントのログインがキャンセルまたは拒否されました。\nもう一度お試しください。",
                               "The account sign-in was cancelled or refused.\nPlease try again."};
const Texts kRefusedByServer{"서버가 로그인을 받아들이지 않았습니다.\n다시 시도해주세요.",
                             "サーバーがログインを受け付けませんでした。\nもう一度お試しください。",
                             "The server did not accept the sign-in.\nPlease try again."};
const Texts kSignInFailed{"로그인을 완료하지 못했습니다.\n다시 시도해주세요.",
                          "ログインを完了できませんでした。\nもう一度お試しください。",
                          "The sign-in could not be completed.\nPlease try again."};

// What the gate says of a sign-in that ended without a session; nothing for none or a closed window.
const Texts* failureTexts(SignInFailure failure) {
  // There is no default label, so a compiler can warn when a new failure is added without a text.
  // Such a value would fall through to null and show no notice.
  switch (failure) {
    case SignInFailure::unreachable:
      return &kServerUnreachable;
    case SignInFailure::refusedByProvider:
      return &kRefusedByProvider;
    case SignInFailure::refusedByServer:
      return &kRefusedByServer;
    case SignInFailure::failed:
      return &kSignInFailed;
    case SignInFailure::none:
    case SignInFailure::closed:
      break;
  }
  return nullptr;
}

constexpr PairingCodeLook kGatePairingLook{184, 200, 32};

// A view: a column of centred widgets.
QVBoxLayout* newView(QWidget*& view, QWidget* parent) { return newSessionColumn(view, 16, parent); }

// Made without a parent; the layout it is added to gives it one.
QPushButton* makeTextButton(const QString& text, const char* objectName) {
  auto* button = new QPushButton(text);
  button->setObjectName(QLatin1String(objectName));
  setStyleRole(button, StyleRole::textButton);
  button->setAutoDefault(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

DesktopLoginGateScreen::DesktopLoginGateScreen(std::shared_ptr<SessionScreenModel> model,
                                               std::function<void()> onSyncComplete, QWidget* parent)
    : QWidget(parent), onSyncComplete_(std::move(onSyncComplete)), model_(std::move(model)) {
  setObjectName(QStringLiteral("desktopLoginGateScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = makeScrollPage();
  scroll->viewport()->setAutoFillBackground(false);  // the window's page colour shows through
  outer->addWidget(scroll);

  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("gatePage"));
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  // This stretch and the one after the row share the spare height, which centres the content. When
  // the window is too low they shrink to nothing and the page scrolls.
  pageColumn->addStretch(1);
  auto* row = new QHBoxLayout;
  pageColumn->addLayout(row);
  pageColumn->addStretch(1);

  // The column takes the width it is given, up to its maximum, centred by the stretches.
  auto* column = new QWidget;
  column->setMaximumWidth(kGateMaxColumnWidth);
  row->addStretch(1);
  // The large factor gives the column nearly all the width until it meets its maximum. A page 1300
  // wide has 1204 between its margins: the column takes 480, and about 362 is left on each side. A
  // page 400 wide has 304, and the column gets almost all of it.
  row->addWidget(column, 1000);
  row->addStretch(1);
  column_ = new QVBoxLayout(column);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(24);

  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("appIcon"));
  // The icon is drawn for the screen's pixel ratio so that it stays sharp, while the label keeps
  // its size of 80 in logical pixels. The ratio is read once, here.
  const qreal ratio = devicePixelRatioF();
  icon->setPixmap(appIconMark(kGateIconSide, kIconRadius, ratio));
  icon->setFixedSize(kGateIconSide, kGateIconSide);
  icon->setAccessibleName(kGateTitle(this));
  column_->addWidget(icon, 0, Qt::AlignHCenter);

  title_ = makeSessionLabel(kGateTitle(this), 24, QFont::Bold);
  title_->setObjectName(QStringLiteral("gateTitle"));
  column_->addWidget(title_);
  // The scroll area takes over the page, and with it the icon, the title and the views to come.
  scroll->setWidget(page);

  connect(model_.get(), &SessionScreenModel::sessionChanged, this, &DesktopLoginGateScreen::rebuild);
  connect(model_.get(), &SessionScreenModel::syncChanged, this, &DesktopLoginGateScreen::syncChanged);
  // The first view is built by hand, since no signal has come yet. It needs the title and the
  // column, so it stands last.
  rebuild();
}

// `previous` is null when there was no sync state before. Going from syncing to synced counts as a
// completion, and so does a first state that is already synced; a synced state equal to the one
// before does not, so the same result is not reported twice.
void DesktopLoginGateScreen::syncChanged(const SyncUiState* previous, const SyncUiState& next) {
  // A completion is a new synced state: each one carries its own result.
  const bool completed =
      std::holds_alternative<sync_state::Synced>(next) && (previous == nullptr || !(*previous == next));
  // Only the active view shows the sync.
  const bool active = std::holds_alternative<desktop_session::Active>(model_->sessionState());
  // Drawn before the completion is reported, so the owner is called with the view already up to
  // date.
  if (active) rebuild();
  // Stays the last step: the owner may react by leaving this screen, and no member is used after
  // the call. A sync that ends while the session is not active is not reported.
  if (completed && active && onSyncComplete_) onSyncComplete_();
}

void DesktopLoginGateScreen::rebuild() {
  using namespace desktop_session;
  const DesktopSessionUiState state = model_->sessionState();
  // Only the login view goes under the title; the other views bring their own headings or a
  // spinner.
  title_->setVisible(std::holds_alternative<NeedsLogin>(state));
  // Each case returns a plain QWidget pointer, as a visit needs one result type. With no
  // catch-all, a new state does not compile until it has a view.
  QWidget* next = std::visit(overloaded{
                                 [this](const Loading&) { return buildLoading(); },
                                 [this](const NeedsLogin& s) { return buildLoginScreen(s.failure); },
                                 [this](const WaitingForApproval& s) { return buildPairingCodeDisplay(s); },
                                 [this](const NeedsActivation&) { return buildNeedsActivationScreen(); },
                                 [this](const WaitingForActivation&) { return buildWaitingForActivation(); },
                                 [this](const Active& s) { return buildSessionActive(s); },
                                 [this](const Error& s) { return buildError(s); },
                             },
                             state);
  next->setObjectName(QStringLiteral("gateView"));
  // The first call has no old view. Later, a state that changes during a click leads here while
  // the old view's button is still handling that click, so a plain delete would pull the button
  // away under its own handler.
  if (view_ != nullptr) discardView(view_, this);
  view_ = next;
  column_->addWidget(view_);
  // A child added to a parent that is already on screen starts hidden.
  view_->show();
}

// Offers both sign-ins, with a notice above them when the last attempt failed. The buttons are the
// same either way, so trying again is just another press.
QWidget* DesktopLoginGateScreen::buildLoginScreen(SignInFailure failure) {
  QWidget* view = nullptr;
  QVBoxLayout* column = newView(view, this);
  column->addWidget(makeSessionLabel(kSignInLine(this), 15, QFont::Normal, AppColors::of(this).textSecondary()));
  // Null for no failure and for a window the user closed, so the view then looks as it does at
  // first.
  if (const Texts* texts = failureTexts(failure)) {
    QLabel* notice = makeSessionLabel((*texts)(this), 14);
    notice->setObjectName(QStringLiteral("signInFailure"));
    setStyleRole(notice, StyleRole::errorLabel);
    column->addWidget(notice);
  }
  column->addSpacing(8);

  QPushButton* google = makeGoogleSignInButton(this);
  // The press only starts the sign-in. Its outcome returns as a session state: the loading view, a
  // later one, or this view with a failure.
  connect(google, &QPushButton::clicked, this, [this] { runGuarded(model_->session().signInWithGoogle()); });
  column->addWidget(google);

  QPushButton* kakao = makeKakaoSignInButton(this);
  connect(kakao, &QPushButton::clicked, this, [this] { runGuarded(model_->session().signInWithKakao()); });
  column->addWidget(kakao);
  return view;
}

QWidget* DesktopLoginGateScreen::buildLoading() {
  QWidget* view = nullptr;
  QVBoxLayout* column = newView(view, this);
  column->addWidget(new ProgressSpinner(36, 4), 0, Qt::AlignHCenter);
  // Loading has two forms: a bare spinner, or, while a browser sign-in runs, the guide and a way
  // to cancel it. The flag is read only while the view is built, so it has to be set before the
  // loading state is signalled, or the Cancel button would not appear.
  if (!model_->session().isOAuthInProgress()) return view;

  column->addWidget(makeSessionLabel(kSigningIn(this), 16, QFont::DemiBold));
  column->addWidget(makeSessionLabel(kBrowserGuide(this), 14, QFont::Normal, AppColors::of(this).textSecondary()));
  auto* cancel = makeTextButton(session_texts::kCancel(this), "cancelOAuthButton");
  // The way back for someone who has left the browser page without finishing.
  connect(cancel, &QPushButton::clicked, this, [this] { model_->session().cancelOAuth(); });
  column->addWidget(cancel, 0, Qt::AlignHCenter);
  return view;
}

// Reached when there is a login but no pairing yet. The button asks for a code, and the view gives
// way to the code display once the session holds one.
QWidget* DesktopLoginGateScreen::buildNeedsActivationScreen() {
  QWidget* view = nullptr;
  QVBoxLayout* column = newView(view, this);
  addAuthenticateTexts(column, 18, QFont::DemiBold, this);
  column->addSpacing(8);
  auto* connectPc = makeConnectPcButton(session_texts::kConnectPc(this));
  connect(connectPc, &QPushButton::clicked, this, [this] { runGuarded(model_->session().generateActivationCode()); });
  column->addWidget(connectPc, 0, Qt::AlignHCenter);
  return view;
}

QWidget* DesktopLoginGateScreen::buildPairingCodeDisplay(const desktop_session::WaitingForApproval& waiting) {
  QWidget* view = nullptr;
  QVBoxLayout* column = newView(view, this);
  column->addWidget(makeSessionLabel(kPairingCode(this), 16, QFont::DemiBold));
  // The code view gets the expiry time and the model's timing, so it can follow the code's
  // remaining life without a rebuild of this screen.
  column->addWidget(
      new PairingCodeView(waiting.pairingCode, waiting.expiresAt, kGatePairingLook, model_->timing(), view));
  auto* cancel = makeTextButton(session_texts::kCancel(this), "cancelPairingButton");
  // Cancel here restarts the whole session, unlike the overlay's Cancel, which calls
  // cancelActivation().
  connect(cancel, &QPushButton::clicked, this, [this] { model_->restartSession(); });
  column->addWidget(cancel, 0, Qt::AlignHCenter);
  return view;
}

// Has no button: the view stays until the session moves to another state.
QWidget* DesktopLoginGateScreen::buildWaitingForActivation() {
  QWidget* view = nullptr;
  QVBoxLayout* column = newView(view, this);
  addAuthenticateTexts(column, 18, QFont::DemiBold, this);
  column->addSpacing(8);
  column->addWidget(makeSpinnerLine(session_texts::kWaitingForConnection(this)));
  return view;
}

// Shows the sync of an active session. Idle adds nothing, so the view is blank until a sync
// starts.
QWidget* DesktopLoginGateScreen::buildSessionActive(const desktop_session::Active& active) {
  QWidget* view = nullptr;
  QVBoxLayout* column = newView(view, this);
  const QColor secondary = AppColors::of(this).textSecondary();
  std::visit(
      overloaded{
          [&](const sync_state::Syncing&) {
            column->addWidget(new ProgressSpinner(48, 4), 0, Qt::AlignHCenter);
            column->addWidget(makeSessionLabel(session_texts::kSyncingData(this), 18, QFont::DemiBold));
            column->addWidget(makeSessionLabel(kSyncing(this), 14, QFont::Normal, secondary));
          },
          [&](const sync_state::Synced&) {
            column->addWidget(makeSessionIcon(QStringLiteral("check_circle"), session_colors::kGreen, 48), 0,
                              Qt::AlignHCenter);
            column->addWidget(makeSessionLabel(kSessionActive(this), 18, QFont::DemiBold));
            // An active state may come without a session, and 0 minutes is then shown. The number
            // is taken when the view is built and does not count down.
            const int minutes = active.session ? active.session->remainingMinutes(model_->timing().clock()) : 0;
            column->addWidget(makeSessionLabel(session_texts::expiryText(minutes, this), 14, QFont::Normal, secondary));
          },
          [&](const sync_state::Error& error) {
            column->addWidget(makeSessionIcon(QStringLiteral("warning_amber"), session_colors::kAmber, 48), 0,
                              Qt::AlignHCenter);
            column->addWidget(makeSessionLabel(failureSentence(error, this), 14));
            auto* retry = new QPushButton(kRetry(this));
            retry->setObjectName(QStringLiteral("retrySyncButton"));
            retry->setAutoDefault(true);
            setStyleRole(retry, StyleRole::outlinedButton);
            // Repeats only the sync; the session is active and stays as it is. A new syncing state
            // then replaces this view with the spinner.
            connect(retry, &QPushButton::clicked, this, [this] { runGuarded(model_->syncNow()); });
            column->addWidget(retry, 0, Qt::AlignHCenter);
          },
          [](const sync_state::Idle&) {},
      },
      model_->syncState());
  return view;
}

// Shows the session error's own message as it stands, while a sync error is first put into words
// by failureSentence().
QWidget* DesktopLoginGateScreen::buildError(const desktop_session::Error& error) {
  QWidget* view = nullptr;
  QVBoxLayout* column = newView(view, this);
  column->addWidget(makeSessionIcon(QStringLiteral("error_outline"), session_colors::kRed, 48), 0, Qt::AlignHCenter);
  column->addWidget(makeSessionLabel(error.message, 14));
  auto* retry = new QPushButton(kRetry(this));
  retry->setObjectName(QStringLiteral("retrySessionButton"));
  retry->setAutoDefault(true);
  // Here the session itself failed, so Retry starts it over instead of running a sync.
  connect(retry, &QPushButton::clicked, this, [this] { model_->restartSession(); });
  column->addWidget(retry, 0, Qt::AlignHCenter);
  return view;
}

}  // namespace brumelo

#include "moc_desktop_login_gate_screen.cpp"
