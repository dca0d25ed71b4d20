/*
 * Shows the account page as one exchangeable view inside a fixed, centred column. Each state from
 * the model builds a whole new view (spinner, linked account or sign-in buttons) and discards the
 * one before, so nothing in a view is updated in place. Button clicks only start work on the
 * model; what comes of it returns through the listener as the next state. The model is shared and
 * can outlive the screen, which therefore removes its listener when it is destroyed.
 */
#include "features/account/presentation/desktop_account_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/overloaded.h"
#include "features/account/presentation/account_avatar.h"
#include "features/account/presentation/account_view_model.h"
#include "features/account/presentation/session_screen_parts.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/elided_label.h"
#include "widgets/entry_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/progress_spinner.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

constexpr int kMaxColumnWidth = 480;
constexpr int kNoAccountIcon = 80;

// The texts stand in the order Korean, Japanese, English; calling one with a widget picks the text
// to show.
const Texts kTitle{"계정 연동", "アカウント連携", "Account"};
const Texts kUnlink{"계정 연동 해제", "アカウント連携解除", "Unlink account"};
const Texts kUnlinkQuestion{"계정 연동을 해제하시겠습니까?\nPC 동기화가 중단됩니다.",
                            "アカウント連携を解除しますか？\nPC同期が停止します。",
                            "Unlink this account?\nPC sync will be disabled."};
const Texts kCancel{"취소", "キャンセル", "Cancel"};
const Texts kNoAccount{"연동된 계정이 없습니다", "連携中のアカウントはありません", "No account linked"};
const Texts kNoAccountHint{"Google 또는 카카오 계정을 연동하면\nPC와 데이터를 동기화할 수 있어요",
                           "GoogleまたはカカオアカウントでPC同期が可能です",
                           "Link a Google or Kakao account\nto sync data with PC"};

// "Kakao 계정으로 연동됨" / "Kakaoアカウントで連携中" / "Linked with Kakao".
QString linkedWith(AuthProvider provider, const QWidget* context) {
  const QString name = authProviderDisplayName(provider);
  return Texts{name + QStringLiteral(" 계정으로 연동됨"), name + QStringLiteral("アカウントで連携中"),
               QStringLiteral("Linked with ") + name}(context);
}

// One line of user text, centred, cut with an ellipsis when too long.
ElidedLabel* userLine(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color) {
  auto* label = new ElidedLabel(text);
  label->setFont(AppTheme::font(pixelSize, weight));
  // An invalid colour, such as a plain QColor(), leaves the label with its own text colour.
  if (color.isValid()) label->setColor(color);
  return label;
}

}  // namespace

DesktopAccountScreen::DesktopAccountScreen(std::shared_ptr<AccountViewModel> model, std::function<void()> onBack,
                                           QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("DesktopAccountScreen"));
  column_ = addCentredPage(this, kTitle(this), std::move(onBack), kMaxColumnWidth, Metrics::spaceXxl);

  // The listener reports changes, so the state that already holds is shown by a call of its own
  // below.
  listener_ = model_->addListener([this](const AccountUiState&, const AccountUiState& next) { showState(next); });
  showState(model_->state());
}

// The listener captures `this`, so it must not stay in a model that lives on.
DesktopAccountScreen::~DesktopAccountScreen() { model_->removeListener(listener_); }

void DesktopAccountScreen::showState(const AccountUiState& state) {
  // The new view is built in full before the old one is discarded. The visitor names every
  // alternative, so a state added to the variant has to get a view here to compile.
  QWidget* next = std::visit(overloaded{
                                 [this](const account_state::Loading&) { return buildLoading(); },
                                 [this](const account_state::Linked& s) { return buildLinked(*s.account); },
                                 [this](const account_state::NotLinked&) { return buildNotLinked(); },
                             },
                             state);
  next->setObjectName(QStringLiteral("accountView"));
  // Read before the old view goes, because the focus is lost with it. Without a first view, or
  // with the focus elsewhere, such as in the app bar, this is false and the focus is left alone.
  const bool hadFocus = view_ != nullptr && view_->isAncestorOf(QApplication::focusWidget());
  if (view_ != nullptr) discardView(view_, this);
  view_ = next;
  column_->addWidget(view_);
  view_->show();
  // Keyboard users go on from the new content: the focus moves to the widget that follows the new
  // view in the focus chain.
  if (hadFocus) view_->nextInFocusChain()->setFocus(Qt::OtherFocusReason);
}

QWidget* DesktopAccountScreen::buildLoading() {
  QWidget* view = nullptr;
  // The call makes the view and hands it back through its first argument, which is why `view`
  // starts as null and is returned at the end; the other two builders do the same.
  QVBoxLayout* column = newSessionColumn(view, Metrics::spaceL);
  column->addSpacing(Metrics::spaceXxl);
  column->addWidget(new ProgressSpinner(36, 4), 0, Qt::AlignHCenter);
  return view;
}

QWidget* DesktopAccountScreen::buildLinked(const AccountEntity& account) {
  const AppColors colors = AppColors::of(this);
  const QColor accent = palette().color(QPalette::Highlight);
  QWidget* view = nullptr;
  QVBoxLayout* column = newSessionColumn(view, Metrics::spaceM);
  auto* avatar = new AccountAvatar(view);
  // Screen readers get the email when the account has no name.
  avatar->setAccessibleName(account.name.value_or(account.email));
  column->addWidget(avatar, 0, Qt::AlignHCenter);
  // Without an address the icon simply stays. Each linked state builds a new avatar, so the
  // picture is fetched again with each of them.
  if (account.avatarUrl) avatar->load(*account.avatarUrl);
  column->addSpacing(Metrics::spaceS);
  // An absent name and an empty one are treated alike: the line is left out and the email moves
  // up.
  if (account.name && !account.name->isEmpty()) {
    ElidedLabel* name = userLine(*account.name, Metrics::textHeadline, QFont::DemiBold, QColor());
    name->setObjectName(QStringLiteral("accountName"));
    column->addWidget(name, 0, Qt::AlignHCenter);
  }
  ElidedLabel* email = userLine(account.email, Metrics::textBody, QFont::Normal, colors.textSecondary());
  email->setObjectName(QStringLiteral("accountEmail"));
  column->addWidget(email, 0, Qt::AlignHCenter);
  column->addSpacing(Metrics::spaceS);

  QLabel* tag = makeSessionLabel(linkedWith(account.provider, this), Metrics::textSmall, QFont::DemiBold, accent);
  tag->setObjectName(QStringLiteral("providerTag"));
  tag->setWordWrap(false);
  setStyleRole(tag, StyleRole::countBadge);
  column->addWidget(tag, 0, Qt::AlignHCenter);
  column->addSpacing(Metrics::spaceXl);

  auto* unlink = new QPushButton(kUnlink(this));
  unlink->setObjectName(QStringLiteral("unlinkButton"));
  unlink->setIcon(MaterialIcons::instance().icon(QStringLiteral("link_off"), AppTheme::active().colorScheme().error,
                                                 Metrics::iconSmall));
  setStyleRole(unlink, StyleRole::dangerTextButton);
  // Lets Return press the focused button; outside a dialog a push button answers only the space
  // bar by default.
  unlink->setAutoDefault(true);
  unlink->setCursor(Qt::PointingHandCursor);
  connect(unlink, &QPushButton::clicked, this, &DesktopAccountScreen::askUnlink);
  column->addWidget(unlink, 0, Qt::AlignHCenter);
  return view;
}

QWidget* DesktopAccountScreen::buildNotLinked() {
  const QColor accent = palette().color(QPalette::Highlight);
  QColor faded = accent;
  faded.setAlphaF(0.5);
  QWidget* view = nullptr;
  QVBoxLayout* column = newSessionColumn(view, Metrics::spaceL);
  column->addSpacing(Metrics::spaceXl);
  QLabel* icon = makeSessionIcon(QStringLiteral("account_circle"), faded, kNoAccountIcon);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addWidget(makeSessionLabel(kNoAccount(this), Metrics::textTitleLarge, QFont::DemiBold));
  column->addWidget(
      makeSessionLabel(kNoAccountHint(this), Metrics::textBody, QFont::Normal, AppColors::of(this).textSecondary()));
  column->addSpacing(Metrics::spaceL);
  QPushButton* google = makeGoogleSignInButton(this);
  // The click sets the loading state, which replaces this very view, buttons included, with the
  // spinner; a failed sign-in builds the buttons anew.
  connect(google, &QPushButton::clicked, this, [this] { runGuarded(model_->signInWithGoogle()); });
  column->addWidget(google);
  QPushButton* kakao = makeKakaoSignInButton(this);
  connect(kakao, &QPushButton::clicked, this, [this] { runGuarded(model_->signInWithKakao()); });
  column->addWidget(kakao);
  return view;
}

void DesktopAccountScreen::askUnlink() {
  auto* dialog = new EntryDialog(this, EntryDialog::Outside::closes);
  dialog->setTitle(kUnlink(this));
  dialog->body()->addWidget(EntryDialog::plainLabel(kUnlinkQuestion(this), dialog->card()));
  // Cancel is the default button, so pressing Return on opening does not unlink the account.
  dialog->addButton(kCancel(this), EntryDialog::Button::text)->setDefault(true);
  // The outcome shows through the state alone: unlinked, or as it was after a logged failure.
  dialog->addButton(kUnlink(this), EntryDialog::Button::danger, [model = model_] {
    // The lambda captures nothing and takes the model as a parameter, which is copied into the
    // coroutine's frame. A capture would belong to the temporary lambda object and be gone once
    // the sign-out suspends. The copy also keeps the model alive until the sign-out ends, even if
    // the screen has closed.
    runGuarded([](std::shared_ptr<AccountViewModel> m) -> QCoro::Task<> { co_await m->signOut(); }(model));
  });
  // Returns at once instead of waiting for an answer, so the buttons' handlers do the rest.
  dialog->open();
}

}  // namespace brumelo

#include "moc_desktop_account_screen.cpp"
