/*
 * Shows the session's values in rows that are cleared and filled again on each session change,
 * above two entries that act on that session. The constructor builds the fixed parts, reads the
 * device id once and only then draws the rows. Deactivating is a coroutine that waits for a
 * dialog's answer, while the activation entry acts at once and says so in a message. Neither
 * touches the rows: they follow when the model signals a change.
 */
#include "features/account/presentation/desktop_debug_menu_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>

#include "core/async.h"
#include "core/dialog_wait.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "core/overloaded.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/account/presentation/session_screen_model.h"
#include "features/account/presentation/session_screen_parts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/click_card.h"
#include "widgets/entry_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

constexpr int kDebugMaxColumnWidth = 600;
constexpr int kLabelWidth = 80;
constexpr std::chrono::milliseconds kSwitchedMessage{4000};

// A label guesses by itself whether its text is rich text. Fixed to plain, an error message or id
// with something like "<b>" in it is shown letter for letter.
QLabel* plain(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* debugSectionHeader(const QString& text, QWidget* parent) {
  QLabel* header = plain(text, parent);
  header->setFont(AppTheme::font(Metrics::textSmall, QFont::DemiBold));
  setLabelColor(header, AppColors::of(parent).textSecondary());
  return header;
}

// A label of a fixed width in small muted type beside its value in small medium type.
void addInfoRow(QVBoxLayout* rows, const QString& label, const QString& value, const QColor& color, QWidget* parent) {
  // A layout does not own the widgets in it, so the labels are made children of `parent`, and
  // showSession() has to delete them itself when it clears the rows.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(Metrics::spaceL, Metrics::spaceS, Metrics::spaceL, Metrics::spaceS);
  QLabel* name = plain(label, parent);
  name->setFixedWidth(kLabelWidth);
  name->setFont(AppTheme::font(Metrics::textSmall));
  setLabelColor(name, AppColors::of(parent).textSecondary());
  row->addWidget(name);
  // An empty value shows as "-", so the row does not look broken off.
  QLabel* shown = plain(value.isEmpty() ? QStringLiteral("-") : value, parent);
  shown->setObjectName(QStringLiteral("value ") + label);
  shown->setAccessibleName(label);
  shown->setFont(AppTheme::font(Metrics::textSmall, QFont::Medium));
  shown->setWordWrap(true);
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A default QColor() is invalid and means the theme's own text colour.
  if (color.isValid()) setLabelColor(shown, color);
  // The value takes all the width the fixed label leaves, and wraps within it.
  row->addWidget(shown, 1);
  rows->addLayout(row);
}

// A rounded box whose rows stack with no spacing.
QVBoxLayout* addCard(QWidget*& card, QWidget* parent) {
  // Hands back two things: the box through `card` and its rows as the result. The box is in no
  // layout yet, so the caller has to add it to one.
  auto* box = new QFrame(parent);
  setStyleRole(box, StyleRole::summaryBox);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(0, Metrics::spaceXs, 0, Metrics::spaceXs);
  rows->setSpacing(0);
  card = box;
  return rows;
}

// An entry that is one button: its icon, title and subtitle.
ClickCard* makeEntry(const QString& iconName, const QColor& iconColor, const QString& title, const QString& subtitle,
                     QWidget* parent) {
  auto* entry = new ClickCard(title, parent);
  entry->setToolTip(subtitle);
  entry->setAccessibleDescription(subtitle);
  entry->setRadius(Metrics::radiusMedium);
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  row->setSpacing(Metrics::spaceM);
  auto* glyph = new QLabel(entry);
  glyph->setPixmap(MaterialIcons::instance().pixmap(iconName, iconColor, Metrics::icon));
  row->addWidget(glyph);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* name = plain(title, entry);
  name->setFont(AppTheme::font(Metrics::textBody, QFont::Medium));
  texts->addWidget(name);
  QLabel* caption = plain(subtitle, entry);
  setStyleRole(caption, StyleRole::captionText);
  caption->setWordWrap(true);
  texts->addWidget(caption);
  row->addLayout(texts, 1);
  return entry;
}

}  // namespace

// There is no catch-all case, so a state added to the variant does not compile until it gets a
// label here.
QString sessionStateLabel(const DesktopSessionUiState& state) {
  using namespace desktop_session;
  return std::visit(overloaded{
                        [](const Loading&) { return QStringLiteral("loading"); },
                        [](const NeedsLogin&) { return QStringLiteral("needsLogin"); },
                        [](const WaitingForApproval&) { return QStringLiteral("waitingForApproval"); },
                        [](const NeedsActivation&) { return QStringLiteral("needsActivation"); },
                        [](const WaitingForActivation&) { return QStringLiteral("waitingForActivation"); },
                        [](const Active&) { return QStringLiteral("active"); },
                        [](const Error& e) { return QStringLiteral("error: ") + e.message; },
                    },
                    state);
}

DesktopDebugMenuScreen::DesktopDebugMenuScreen(DebugMenuDependencies dependencies, QWidget* parent)
    : QWidget(parent), deps_(std::move(dependencies)) {
  setObjectName(QStringLiteral("DesktopDebugMenuScreen"));
  QVBoxLayout* column =
      addCentredPage(this, QStringLiteral("개발자 메뉴"), deps_.onBack, kDebugMaxColumnWidth, Metrics::spaceL);
  column->setSpacing(Metrics::spaceS);
  // The widgets belong to the page that holds the column, not to the screen itself.
  QWidget* content = column->parentWidget();

  column->addWidget(debugSectionHeader(QStringLiteral("세션 정보"), content));
  // Stays empty until showSession() fills it at the end of the constructor.
  infoRows_ = addCard(info_, content);
  column->addWidget(info_);
  column->addSpacing(Metrics::spaceL);

  column->addWidget(debugSectionHeader(QStringLiteral("세션 제어"), content));
  QWidget* controls = nullptr;
  QVBoxLayout* controlRows = addCard(controls, content);
  deactivate_ = makeEntry(QStringLiteral("stop_circle"), session_colors::kRed, QStringLiteral("세션 비활성화"),
                          QStringLiteral("로컬 세션 즉시 만료 (타이머 취소)"), controls);
  deactivate_->setObjectName(QStringLiteral("deactivateEntry"));
  // Only opens the question; the session ends after a confirmed answer.
  connect(deactivate_, &ClickCard::clicked, this, [this] { runGuarded(confirmDeactivate()); });
  controlRows->addWidget(deactivate_);
  auto* divider = new QFrame(controls);
  setStyleRole(divider, StyleRole::divider);
  controlRows->addWidget(divider);
  activation_ =
      makeEntry(QStringLiteral("qr_code"), palette().color(QPalette::Highlight),
                QStringLiteral("활성화 다이얼로그 표시"), QStringLiteral("needsActivation 상태로 전환"), controls);
  activation_->setObjectName(QStringLiteral("activationEntry"));
  connect(activation_, &ClickCard::clicked, this, &DesktopDebugMenuScreen::showActivation);
  controlRows->addWidget(activation_);
  column->addWidget(controls);

  // The id is only information, so a failed lookup is logged and the menu still opens. The id then
  // stays empty, and its row shows "...".
  try {
    if (deps_.deviceId) deviceId_ = deps_.deviceId();
  } catch (...) {
    logWarning(lcAuth(), QStringLiteral("[Debug] Device id unavailable: ") + errorText(std::current_exception()));
  }
  // Comes after the id is read: the rows include it, and it is not looked up again later.
  connect(deps_.session.get(), &SessionScreenModel::sessionChanged, this, &DesktopDebugMenuScreen::showSession);
  showSession();
}

void DesktopDebugMenuScreen::showSession() {
  // Each row is a layout of labels, so it is emptied from the inside out: first the labels, which
  // the layout does not own, then their items, then the row. takeAt(0) gives null once nothing is
  // left, which ends both loops.
  while (QLayoutItem* item = infoRows_->takeAt(0)) {
    if (QLayout* row = item->layout()) {
      while (QLayoutItem* cell = row->takeAt(0)) {
        delete cell->widget();
        delete cell;
      }
    }
    delete item;
  }
  // Kept as a local copy because `active` points into it and is used to the end of the method.
  const DesktopSessionUiState state = deps_.session->sessionState();
  const auto* active = std::get_if<desktop_session::Active>(&state);
  addInfoRow(infoRows_, QStringLiteral("상태"), sessionStateLabel(state),
             active ? session_colors::kGreen : session_colors::kAmber, info_);
  // An active state may come without a session; the minutes and the user are then left out.
  if (active && active->session) {
    // Counted at the moment of drawing. No timer runs here, so the number stands still until the
    // next session change.
    const int minutes = active->session->remainingMinutes(deps_.session->timing().clock());
    addInfoRow(infoRows_, QStringLiteral("만료"), QString::number(minutes) + QStringLiteral("분 남음"), QColor(),
               info_);
    addInfoRow(infoRows_, QStringLiteral("User ID"), active->session->userId, QColor(), info_);
  }
  addInfoRow(infoRows_, QStringLiteral("Device ID"), deviceId_.isEmpty() ? QStringLiteral("...") : deviceId_, QColor(),
             info_);
  // Follows the state on each change, so the entry cannot be clicked when there is nothing to end.
  deactivate_->setEnabled(active != nullptr);
}

// Checks the state itself, as it is public and can be called without the entry that showSession()
// disables. It does nothing unless the session is active.
QCoro::Task<> DesktopDebugMenuScreen::confirmDeactivate() {
  if (!std::holds_alternative<desktop_session::Active>(deps_.session->sessionState())) co_return;
  auto* dialog = new EntryDialog(this, EntryDialog::Outside::closes);
  dialog->setObjectName(QStringLiteral("deactivateDialog"));
  dialog->setTitle(QStringLiteral("세션 비활성화"));
  dialog->body()->addWidget(EntryDialog::plainLabel(
      QStringLiteral("로컬 세션 타이머를 취소하고\n활성화 다이얼로그가 표시됩니다."), dialog->card()));
  // The default button is Cancel, so a hasty Enter does not end the session.
  dialog->addButton(QStringLiteral("취소"), EntryDialog::Button::text)->setDefault(true);
  // Shared by the button's callback and this coroutine. Only the deactivate button sets it, so
  // closing the dialog in another way, such as by a click outside, counts as no.
  auto confirmed = std::make_shared<bool>(false);
  dialog->addButton(QStringLiteral("비활성화"), EntryDialog::Button::danger, [confirmed] { *confirmed = true; });
  // The screen may be destroyed while the dialog is open. This pointer then turns null, and the
  // check after the wait returns before a member is read.
  QPointer<DesktopDebugMenuScreen> self(this);
  dialog->open();
  co_await openAndWait(dialog);
  if (!self || !*confirmed) co_return;
  // This copy keeps the model alive until the deactivation ends, even if the screen is closed
  // meanwhile.
  const std::shared_ptr<SessionScreenModel> session = deps_.session;
  co_await session->session().deactivateSession();
}

// Goes through the same call as the Cancel button of the activation overlay, and asks no question
// first.
void DesktopDebugMenuScreen::showActivation() {
  deps_.session->session().cancelActivation();
  MessageBar::show(this, QStringLiteral("needsActivation 상태로 전환됨"), MessageBar::Kind::plain, kSwitchedMessage);
}

}  // namespace brumelo

#include "moc_desktop_debug_menu_screen.cpp"
