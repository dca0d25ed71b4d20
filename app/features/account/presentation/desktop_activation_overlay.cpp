/*
 * Draws a card over the app whose lower part is thrown away and built anew for each state, while
 * its icon and pairing texts stay. A session change leads to rebuild(); a sync change does so only
 * while the session is active, and rebuild() reads both states from the model, not from the
 * signals. It names the layer, swaps the state area, fits the card and then restores the focus if
 * the layer had it. The buttons only call the session, so the card changes when the model next
 * signals.
 */
#include "features/account/presentation/desktop_activation_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/overloaded.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/account/presentation/pairing_code_view.h"
#include "features/account/presentation/session_screen_parts.h"
#include "features/account/presentation/session_texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/focus_cycle.h"
#include "widgets/progress_spinner.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

constexpr int kOverlayCardWidth = Metrics::dialogWidth;
// The card grows with its content up to this height; beyond it the content scrolls inside.
constexpr int kCardMaxHeight = 680;
constexpr int kCardPadding = 32;
// Kept free above and below the card at the least. It limits the height only, as the card's width
// is fixed.
constexpr int kWindowMargin = 24;
constexpr PairingCodeLook kPairingLook{164, 180, 28};

const Texts kLogout{"로그아웃", "ログアウト", "Log out"};

// What a running sync is doing: waiting for the previous session's pull, or pulling.
QString syncingText(const sync_state::Syncing& syncing, const QWidget* context) {
  return syncing.waitingForEarlierSync ? session_texts::kWaitingForEarlierSync(context)
                                       : session_texts::kSyncingData(context);
}

// A column of centred widgets.
QVBoxLayout* newColumn(QWidget*& widget) { return newSessionColumn(widget, 12); }

}  // namespace

DesktopActivationOverlay::DesktopActivationOverlay(std::shared_ptr<SessionScreenModel> model, QWidget* parent)
    : InputBarrier(parent, QColor(0, 0, 0, 138)), model_(std::move(model)) {  // black at 54 %
  setObjectName(QStringLiteral("desktopActivationOverlay"));
  // It stands through the sync, while the window may be too busy to read the keys typed meanwhile.
  fenceQueuedKeys();
  // The card is in no layout: fitCard() sets its height and place by hand, so whatever changes the
  // content or the layer's size has to lead there.
  card_ = new QFrame(this);
  card_->setObjectName(QStringLiteral("activationCard"));
  setStyleRole(card_, StyleRole::card);
  card_->setFixedWidth(kOverlayCardWidth);
  auto* cardLayout = new QVBoxLayout(card_);
  cardLayout->setContentsMargins(0, 0, 0, 0);
  scroll_ = makeScrollPage();
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);  // the card's surface shows through
  cardLayout->addWidget(scroll_);

  // Made without a parent, as setWidget() below hands it to the scroll area. The icon and the
  // pairing texts are put in once; rebuild() only hides or shows the texts and replaces what
  // stands under them.
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("activationCardBody"));
  bodyColumn_ = new QVBoxLayout(body_);
  bodyColumn_->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
  bodyColumn_->setSpacing(Metrics::spaceL);
  bodyColumn_->addWidget(makeSessionIcon(QStringLiteral("smartphone"), session_colors::kTeal, 48), 0, Qt::AlignHCenter);
  pairingTexts_ = new QWidget(body_);
  auto* pairingColumn = new QVBoxLayout(pairingTexts_);
  pairingColumn->setContentsMargins(0, 0, 0, 0);
  pairingColumn->setSpacing(Metrics::spaceL);
  addAuthenticateTexts(pairingColumn, 20, QFont::Bold, this);
  bodyColumn_->addWidget(pairingTexts_);
  scroll_->setWidget(body_);
  // The body gets a LayoutRequest when something in it changes its size, for example a label that
  // takes a longer text. eventFilter() then fits the card without a rebuild.
  body_->installEventFilter(this);

  connect(model_.get(), &SessionScreenModel::sessionChanged, this, &DesktopActivationOverlay::rebuild);
  // Only the active state shows the sync.
  connect(model_.get(), &SessionScreenModel::syncChanged, this, [this] {
    // A rebuild during pairing would replace the code view and move the focus, though nothing on
    // the card had changed.
    if (std::holds_alternative<desktop_session::Active>(model_->sessionState())) rebuild();
  });
  // Comes last, since it needs the card, the column and the pairing texts to exist.
  rebuild();
}

void DesktopActivationOverlay::rebuild() {
  // One copy serves the whole rebuild, so the name, the content and the action all speak of the
  // same state.
  const DesktopSessionUiState state = model_->sessionState();
  // An active session asks for no pairing code.
  pairingTexts_->setVisible(!std::holds_alternative<desktop_session::Active>(state));
  nameLayer(state);
  QWidget* next = nullptr;
  QVBoxLayout* column = newColumn(next);
  next->setObjectName(QStringLiteral("activationState"));
  column->setSpacing(20);
  column->addWidget(buildContent(state));
  column->addWidget(buildActions(state), 0, Qt::AlignHCenter);
  // Asked before the old area goes, because the focused button may be in it and the answer would
  // be lost with it. Focus that lies outside the layer is left where it is.
  const QWidget* focused = QApplication::focusWidget();
  const bool hadFocus = focused != nullptr && (focused == this || isAncestorOf(focused));
  // There is no old area on the first call, from the constructor.
  if (stateArea_ != nullptr) discardView(stateArea_, this);
  stateArea_ = next;
  bodyColumn_->addWidget(stateArea_);
  stateArea_->show();  // counted by the card's height at once
  fitCard();
  if (hadFocus) focusState();
}

void DesktopActivationOverlay::focusState() {
  // A new pairing code takes the focus, so a screen reader says it; otherwise the named layer
  // itself, so Enter never presses a button the user has not reached (such as "로그아웃").
  if (auto* pairing = stateArea_ != nullptr ? stateArea_->findChild<PairingCodeView*>() : nullptr) {
    // Only the state that waits for approval builds a code view, so in the others the search finds
    // nothing and the layer is focused.
    pairing->codeLabel()->setFocus(Qt::OtherFocusReason);
    return;
  }
  setFocus(Qt::OtherFocusReason);
}

void DesktopActivationOverlay::nameLayer(const DesktopSessionUiState& state) {
  // Named, so a screen reader that lands on the layer itself says what it asks for or waits for.
  if (!std::holds_alternative<desktop_session::Active>(state)) {
    setReaderName(this, session_texts::kAuthenticateHeading(this));
    setAccessibleDescription(session_texts::kAuthenticateInstruction(this));
    return;
  }
  // Idle and synced end in the last case: for a syncing or error state the plain lambdas win over
  // the generic one. The layer thus has a name even when buildSyncStatus() draws nothing.
  const QString status = std::visit(overloaded{
                                        [this](const sync_state::Syncing& syncing) { return syncingText(syncing, this); },
                                        [this](const sync_state::Error& error) { return failureSentence(error, this); },
                                        [this](const auto&) { return session_texts::kSyncingData(this); },
                                    },
                                    model_->syncState());
  setReaderName(this, status);
  // Clears the pairing instruction, which a reader would otherwise still read out over an active
  // session.
  setAccessibleDescription(QString());
}

// Builds the middle of the card. A session that needs a login leaves it an empty column, so only
// the action below is seen.
QWidget* DesktopActivationOverlay::buildContent(const DesktopSessionUiState& state) {
  using namespace desktop_session;
  QWidget* content = nullptr;
  QVBoxLayout* column = newColumn(content);
  content->setParent(this);  // the pairing view finds its language through its ancestors
  std::visit(overloaded{
                 [&](const Loading&) { column->addWidget(new ProgressSpinner(36, 4), 0, Qt::AlignHCenter); },
                 [](const NeedsLogin&) {},
                 [&](const NeedsActivation&) {
                   auto* connectPc = makeConnectPcButton(session_texts::kConnectPc(this));
                   // The click only starts the request. The code shows up when the session reaches
                   // its waiting state and the card is rebuilt.
                   connect(connectPc, &QPushButton::clicked, this,
                           [this] { runGuarded(model_->session().generateActivationCode()); });
                   column->addWidget(connectPc, 0, Qt::AlignHCenter);
                 },
                 [&](const WaitingForApproval& waiting) {
                   column->addWidget(new PairingCodeView(waiting.pairingCode, waiting.expiresAt, kPairingLook,
                                                         model_->timing(), content));
                 },
                 [&](const WaitingForActivation&) {
                   // A small spinner over the waiting line.
                   column->addWidget(new ProgressSpinner(24, 3), 0, Qt::AlignHCenter);
                   column->addWidget(makeSessionLabel(session_texts::kWaitingForConnection(this), 13, QFont::Normal,
                                                      AppColors::of(this).textSecondary()));
                 },
                 [&](const Active&) { column->addWidget(buildSyncStatus()); },
                 [&](const Error& error) {
                   column->addWidget(makeSessionIcon(QStringLiteral("error_outline"), session_colors::kRed, 40), 0,
                                     Qt::AlignHCenter);
                   column->addWidget(makeSessionLabel(error.message, 14));
                 },
             },
             state);
  return content;
}

// Idle and synced add nothing, so between syncs an active session shows an empty status over the
// action.
QWidget* DesktopActivationOverlay::buildSyncStatus() {
  QWidget* status = nullptr;
  QVBoxLayout* column = newColumn(status);
  std::visit(overloaded{
                 [&](const sync_state::Syncing& syncing) {
                   column->addWidget(new ProgressSpinner(36, 4), 0, Qt::AlignHCenter);
                   column->addWidget(makeSessionLabel(syncingText(syncing, this), 15, QFont::DemiBold));
                 },
                 [&](const sync_state::Error& error) {
                   column->addWidget(makeSessionIcon(QStringLiteral("warning_amber"), session_colors::kAmber, 40), 0,
                                     Qt::AlignHCenter);
                   column->addWidget(makeSessionLabel(failureSentence(error, this), 14));
                 },
                 [](const auto&) {},
             },
             model_->syncState());
  return status;
}

// Gives one button per state: Cancel while a code or a connection is awaited, and Log out for all
// the rest, loading and errors included, so there is a way out of each state.
QWidget* DesktopActivationOverlay::buildActions(const DesktopSessionUiState& state) {
  using namespace desktop_session;
  auto* button = new QPushButton;
  setStyleRole(button, StyleRole::textButton);
  // Outside a dialog a push button answers Enter only with this on; without it only Space would
  // press it.
  button->setAutoDefault(true);
  button->setCursor(Qt::PointingHandCursor);
  if (std::holds_alternative<WaitingForApproval>(state) || std::holds_alternative<WaitingForActivation>(state)) {
    button->setObjectName(QStringLiteral("cancelActivationButton"));
    button->setText(session_texts::kCancel(this));
    connect(button, &QPushButton::clicked, this, [this] { model_->session().cancelActivation(); });
    return button;
  }
  button->setObjectName(QStringLiteral("logoutButton"));
  button->setText(kLogout(this));
  // Replaces the plain text role set above, which stays for Cancel.
  setStyleRole(button, StyleRole::dangerTextButton);
  connect(button, &QPushButton::clicked, this, [this] { runGuarded(model_->session().logout()); });
  return button;
}

// Takes the smallest of the content's height, the maximum and the room in the layer, then centres
// the card. With 500 of content in a layer 600 high, the room is 600 - 48 = 552, so the card is
// 500 high at y = 50. With 900 of content in a layer 800 high, the room is 752, the maximum of 680
// wins and y is 60.
void DesktopActivationOverlay::fitCard() {
  // A card of no wrapped text has no height for a width: its size hint says how tall it is.
  int contentHeight = body_->layout()->totalHeightForWidth(kOverlayCardWidth);
  if (contentHeight < 0) contentHeight = body_->layout()->totalSizeHint().height();
  // A layer lower than 48 would give a negative height, so the room stops at 0.
  const int room = std::max(0, height() - 2 * kWindowMargin);
  card_->setFixedHeight(std::min({contentHeight, kCardMaxHeight, room}));
  card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
}

// Only watches: the event goes on to the base class, so the body still lays itself out.
bool DesktopActivationOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_ && event->type() == QEvent::LayoutRequest) fitCard();
  return InputBarrier::eventFilter(watched, event);
}

// Showing lifts the layer above its siblings and takes the focus. The rebuild in the constructor
// cannot do that, as the focus is not yet inside the layer.
bool DesktopActivationOverlay::event(QEvent* event) {
  if (event->type() == QEvent::Show) {
    raise();
    focusState();
  }
  return InputBarrier::event(event);
}

// Tab moves among the card's controls only.
bool DesktopActivationOverlay::focusNextPrevChild(bool next) {
  // A child widget passes Tab up to its parent, so this also catches it from the card's buttons.
  // With nothing in the card to go to, the layer takes the focus itself. True is returned either
  // way, which keeps Tab from reaching the app underneath.
  if (!cycleFocusWithin(card_, this, next)) setFocus(Qt::TabFocusReason);
  return true;
}

void DesktopActivationOverlay::resizeEvent(QResizeEvent* event) {
  InputBarrier::resizeEvent(event);
  // Both the room for the card and its centre depend on the layer's size.
  fitCard();
}

}  // namespace brumelo

#include "moc_desktop_activation_overlay.cpp"
