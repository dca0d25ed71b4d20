/*
 * Shows the stored notification settings and passes changes on to the view model. A switch calls
 * one of the view model's toggle methods, the listener receives the new state, and render brings
 * the widgets in line with it. While the master switch is on, a permission banner exists that
 * shows itself when the permission is missing. The coroutines here can outlast their widget, so
 * they keep a QPointer to it and test that after a wait before they touch the widget again.
 */
#include "features/notification/presentation/desktop_notification_settings_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <optional>

#include "core/async.h"
#include "l10n/texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/check_box_state.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/page_chrome.h"
#include "widgets/scroll_page.h"
#include "widgets/toggle_switch.h"

namespace brumelo {
namespace {

constexpr int kNotificationColumnWidth = 700;
constexpr int kTypeIconSize = 20;
constexpr int kTypeIconSquare = 40;

struct TypeText {
  Texts title;
  Texts description;
  // The name of a Material icon; it must be Latin-1, as the row converts it with fromLatin1.
  const char* icon;
  QColor color;
};

// The four reminders in the order of their rows; their colours are the reminders' own.
const std::array<TypeText, 4>& typeTexts() {
  // Built once, at the first call. The position in this array also selects the toggle method in
  // the constructor and the stored value in render, so a change of order has to be made in all
  // three places.
  static const std::array<TypeText, 4> texts{{
      {{"예산 알림", "予算通知", "Budget Alerts"},
       {"어제 초과 회고, 월예산 80% 경고 (아침 9시)", "前日の超過振り返り、月予算80%警告（朝9時）",
        "Yesterday's overspending review, 80% budget warning (9 AM)"},
       "warning",
       QColor(0xFF, 0x98, 0x00)},
      {{"저녁 리마인더", "夜のリマインダー", "Evening Reminder"},
       {"매일 오후 8시 하루 정리 알림", "毎日午後8時に1日のまとめ通知", "Daily wrap-up notification at 8 PM"},
       "nights_stay",
       QColor(0x3F, 0x51, 0xB5)},
      {{"주간 리포트", "週間レポート", "Weekly Report"},
       {"매주 일요일 오전 10시 지난 주 정산", "毎週日曜日午前10時に先週の精算",
        "Last week's summary every Sunday at 10 AM"},
       "date_range",
       QColor(0x21, 0x96, 0xF3)},
      {{"월말 리포트", "月末レポート", "Monthly Report"},
       {"매월 마지막 날 오전 10시 월간 리뷰", "毎月最終日午前10時に月間レビュー",
        "Monthly review on the last day at 10 AM"},
       "calendar_month",
       QColor(0x9C, 0x27, 0xB0)},
  }};
  return texts;
}

// Fixes the format to plain text, because QLabel would otherwise guess it and could read a text
// with tags as markup. Without a role the label keeps its default style.
QLabel* notificationLabel(const QString& text, QWidget* parent, std::optional<StyleRole> role = std::nullopt) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  if (role) setStyleRole(label, *role);
  return label;
}

QLabel* noticeIcon(const QString& icon, const QColor& color, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(MaterialIcons::instance().pixmap(icon, color, size));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

DesktopNotificationSettingsScreen::DesktopNotificationSettingsScreen(
    std::shared_ptr<NotificationSettingsViewModel> viewModel, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), viewModel_(std::move(viewModel)) {
  setObjectName(QStringLiteral("DesktopNotificationSettingsScreen"));
  const AppColors& colors = AppColors::of(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* appBar = new AppBar(this, tr3(this, "알림 설정", "通知設定", "Notification Settings"), AppBar::Leading::back,
                            std::move(onBack));
  outer->addWidget(appBar);

  auto* pages = new QWidget(this);
  // Shows one of two pages, the busy view or the settings. render reaches this layout through the
  // parent of busy_, so busy_ has to stay a direct child of this widget.
  auto* stack = new QStackedLayout(pages);
  busy_ = makeBusyView(pages);
  stack->addWidget(busy_);
  QScrollArea* scroll = makeScrollPage(pages);
  body_ = scroll;
  stack->addWidget(scroll);
  outer->addWidget(pages, 1);

  column_ = addCentredColumn(scroll, kNotificationColumnWidth,
                             QMargins(Metrics::spaceXxl, Metrics::spaceL, Metrics::spaceXxl, Metrics::spaceXxl));
  // The widget on which the column lies. Cards, heading, notice and banner take it as their
  // parent, since a layout manages the children of its own widget.
  QWidget* content = column_->parentWidget();
  column_->setSpacing(Metrics::spaceL);

  masterCard_ = new QFrame(content);
  masterCard_->setObjectName(QStringLiteral("notificationMasterCard"));
  auto* masterRow = new QHBoxLayout(masterCard_);
  masterRow->setContentsMargins(Metrics::spaceL, Metrics::spaceL, Metrics::spaceL, Metrics::spaceL);
  masterRow->setSpacing(Metrics::spaceM);
  // Has no picture yet; render sets it together with the subtitle, as both depend on the master
  // switch.
  masterIcon_ = new QLabel(masterCard_);
  auto* masterTexts = new QVBoxLayout;
  const QString masterTitle = tr3(this, "알림 받기", "通知を受け取る", "Receive Notifications");
  auto* title = notificationLabel(masterTitle, masterCard_);
  title->setFont(AppTheme::font(Metrics::textBodyLarge, QFont::DemiBold));
  masterSubtitle_ = notificationLabel({}, masterCard_, StyleRole::secondaryText);
  masterTexts->addWidget(title);
  masterTexts->addWidget(masterSubtitle_);
  master_ = new ToggleSwitch(masterCard_);
  // The switch is given no text of its own, so a screen reader gets its name from here.
  master_->setAccessibleName(masterTitle);
  master_->setToolTip(masterTitle);
  masterRow->addWidget(masterIcon_);
  masterRow->addLayout(masterTexts, 1);
  masterRow->addWidget(master_);
  column_->addWidget(masterCard_);
  column_->addWidget(makeDivider(content));
  // A click, a key or a reader's Toggle asks for the change; the switch shows the stored setting.
  onCheckChanged(master_, this, [this](bool on) { runGuarded(viewModel_->toggleMasterEnabled(on)); });

  auto* heading = new QLabel(tr3(this, "알림 유형", "通知タイプ", "Notification Type"), content);
  heading->setFont(AppTheme::font(Metrics::textBody, QFont::DemiBold));
  setStyleRole(heading, StyleRole::secondaryText);
  column_->addWidget(heading);
  auto* typesCard = new QFrame(content);
  setStyleRole(typesCard, StyleRole::card);
  auto* typesColumn = new QVBoxLayout(typesCard);
  typesColumn->setContentsMargins(Metrics::spaceL, Metrics::spaceXs, Metrics::spaceL, Metrics::spaceXs);
  typesColumn->setSpacing(0);
  using Toggle = QCoro::Task<> (NotificationSettingsViewModel::*)(bool);
  // In the order of the rows: entry i is called by the switch of row i.
  const std::array<Toggle, 4> toggles{
      &NotificationSettingsViewModel::toggleBudgetWarning, &NotificationSettingsViewModel::toggleChallengeEncouragement,
      &NotificationSettingsViewModel::toggleWeeklyReminder, &NotificationSettingsViewModel::toggleMonthlyReminder};
  // Counts over rows_, which therefore must not hold more entries than typeTexts and toggles have,
  // namely four.
  for (size_t i = 0; i < rows_.size(); ++i) {
    const TypeText& text = typeTexts()[i];
    TypeRow& row = rows_[i];
    // Skipping the first row puts dividers between the rows only, none above the first or below
    // the last.
    if (i > 0) typesColumn->addWidget(makeDivider(typesCard));
    auto* line = new QWidget(typesCard);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, Metrics::spaceM, 0, Metrics::spaceM);
    layout->setSpacing(Metrics::spaceM);
    // Name and colour are kept in the row because render draws the icon anew for each state.
    row.iconName = QString::fromLatin1(text.icon);
    row.color = text.color;
    row.icon = new QLabel(line);
    row.icon->setFixedSize(kTypeIconSquare, kTypeIconSquare);
    row.icon->setAlignment(Qt::AlignCenter);
    setStyleRole(row.icon, StyleRole::iconTile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Metrics::spaceXxs);
    row.title = notificationLabel(text.title(this), line);
    row.title->setFont(AppTheme::font(Metrics::textBody, QFont::DemiBold));
    texts->addWidget(row.title);
    texts->addWidget(notificationLabel(text.description(this), line, StyleRole::captionText));
    row.toggle = new ToggleSwitch(line);
    row.toggle->setAccessibleName(text.title(this));
    row.toggle->setToolTip(text.title(this));
    layout->addWidget(row.icon, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    layout->addWidget(row.toggle);
    typesColumn->addWidget(line);
    // Copied so that the lambda holds the method pointer by value; the toggles array is local and
    // gone by the time the switch is used.
    const Toggle toggle = toggles[i];
    onCheckChanged(row.toggle, this, [this, toggle](bool on) { runGuarded(((*viewModel_).*toggle)(on)); });
  }
  column_->addWidget(typesCard);

  // render shows this notice only while the master switch is off. Even when hidden it stays in the
  // column and marks the place where the banner goes in.
  notice_ = new QFrame(content);
  notice_->setObjectName(QStringLiteral("notificationDisabledNotice"));
  setStyleRole(notice_, StyleRole::noticeBox);
  auto* noticeRow = new QHBoxLayout(notice_);
  noticeRow->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  noticeRow->addWidget(noticeIcon(QStringLiteral("info"), colors.textSecondary(), Metrics::iconSmall, notice_), 0,
                       Qt::AlignTop);
  noticeRow->addWidget(notificationLabel(tr3(this, "알림을 켜면 개별 알림 유형을 설정할 수 있습니다.",
                                             "通知をオンにすると個別の通知タイプを設定できます。",
                                             "Enable notifications to customize notification types."),
                                         notice_, StyleRole::secondaryText),
                       1);
  column_->addWidget(notice_);
  column_->addStretch();

  // Registered after the widgets have been made, because render uses them.
  listener_ = viewModel_->addListener(
      [this](const NotificationSettingsUiState& previous, const NotificationSettingsUiState& next) {
        render(next);
        // Shows a message only if it is not empty and differs from that of the previous state. A
        // state that merely carries the old message along, say after a changed switch, does not
        // show it again.
        if (next.errorMessage && !next.errorMessage->isEmpty() && next.errorMessage != previous.errorMessage) {
          MessageBar::show(this, *next.errorMessage, MessageBar::Kind::failure);
        }
      });
  // Draws the state the view model already has, without waiting for a change.
  render(viewModel_->state());
  // An error from before the screen was opened has no previous state to differ from, so it is
  // shown here once.
  if (const auto& message = viewModel_->state().errorMessage; message && !message->isEmpty()) {
    MessageBar::show(this, *message, MessageBar::Kind::failure);
  }
}

// The listener captures this, so it has to go before the screen does; the view model is shared and
// may live longer.
DesktopNotificationSettingsScreen::~DesktopNotificationSettingsScreen() { viewModel_->removeListener(listener_); }

// Sets each widget from the state alone, so it can run again with the same state without harm. The
// banner is the one widget made and removed here, and banner_ tells whether it exists.
void DesktopNotificationSettingsScreen::render(const NotificationSettingsUiState& state) {
  // The cast relies on the constructor having given the parent of busy_ a QStackedLayout.
  static_cast<QStackedLayout*>(busy_->parentWidget()->layout())->setCurrentWidget(state.isLoading ? busy_ : body_);
  const AppColors& colors = AppColors::of(this);
  const NotificationSettings& s = state.settings;
  const bool on = s.masterEnabled;
  showChecked(master_, on);
  setStyleRole(masterCard_, on ? StyleRole::statusBox : StyleRole::card);
  const QColor primary = AppTheme::active().colorScheme().primary;
  masterIcon_->setPixmap(MaterialIcons::instance().pixmap(
      on ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"),
      on ? primary : colors.textSecondary(), Metrics::icon));
  masterSubtitle_->setText(
      on ? tr3(this, "알림이 활성화되어 있습니다", "通知が有効です", "Notifications are enabled")
         : tr3(this, "알림이 비활성화되어 있습니다", "通知が無効です", "Notifications are disabled"));
  // In the same order as typeTexts, since row i shows entry i.
  const std::array<bool, 4> stored{s.budgetWarningEnabled, s.challengeEncouragementEnabled, s.weeklyReminderEnabled,
                                   s.monthlyReminderEnabled};
  for (size_t i = 0; i < rows_.size(); ++i) {
    TypeRow& row = rows_[i];
    // With the master switch off a row shows as off and cannot be used, while its stored value
    // stays as it is. A weekly setting stored as true thus shows as off now and as on again once
    // the master switch returns.
    showChecked(row.toggle, on && stored[i]);
    row.toggle->setEnabled(on);
    // The colour is part of the drawn picture, so greying the icon means making a new pixmap.
    row.icon->setPixmap(
        MaterialIcons::instance().pixmap(row.iconName, on ? row.color : colors.textTertiary(), kTypeIconSize));
    // A disabled label draws in the palette's muted text colour.
    row.title->setEnabled(on);
  }
  notice_->setVisible(!on);
  // The banner asks for the permission each time it is made, that is each time the switch turns on.
  if (on && !banner_) {
    // A shared copy for the banner's check, which so depends on the view model and not on the
    // screen.
    const auto model = viewModel_;
    // The request goes through the screen's own requestPermission, which also reschedules and
    // reports success. Its lambda may hold this, because the banner is a widget inside the screen
    // and is destroyed with it.
    banner_ = new NotificationPermissionBanner([model] { return model->requestPermission(); },
                                               [this] { return requestPermission(); }, notice_->parentWidget());
    // Inserting at the index of the notice puts the banner directly above it and below the card of
    // the types.
    column_->insertWidget(column_->indexOf(notice_), banner_);
  } else if (!on && banner_) {
    // Deletion waits until control is back in the event loop, so a handler of the banner that is
    // still running can finish. Until then the object exists, hence the hide. Clearing banner_
    // lets the next switching on make a new one, which checks the permission again.
    banner_->deleteLater();
    banner_->hide();
    banner_ = nullptr;
  }
}

// Asks the view model for the permission and, once it is granted, has the notifications
// rescheduled before it reports success. A refusal ends it without a message; the banner that
// called it then checks again and stays visible.
QCoro::Task<> DesktopNotificationSettingsScreen::requestPermission() {
  // Turns null when the screen is destroyed during one of the waits.
  QPointer<DesktopNotificationSettingsScreen> self(this);
  // This copy keeps the view model alive until the coroutine ends, even if the screen and its own
  // pointer are gone.
  const auto model = viewModel_;
  const bool granted = co_await model->requestPermission();
  if (!granted || !self) co_return;
  co_await model->rescheduleNotificationsAfterPermissionGranted();
  if (!self) co_return;
  MessageBar::show(
      this, tr3(this, "알림 권한이 허용되었습니다", "通知権限が許可されました", "Notification permission granted"),
      MessageBar::Kind::success);
}

// Knows neither the view model nor the screen: check answers whether the permission is there, and
// request asks for it and does whatever follows from it.
NotificationPermissionBanner::NotificationPermissionBanner(std::function<QCoro::Task<bool>()> check,
                                                           std::function<QCoro::Task<>()> request, QWidget* parent)
    : QFrame(parent), check_(std::move(check)), request_(std::move(request)) {
  setObjectName(QStringLiteral("notificationPermissionBanner"));
  setStyleRole(this, StyleRole::tipBox);
  const AppColors& colors = AppColors::of(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(Metrics::spaceL, Metrics::spaceM, Metrics::spaceL, Metrics::spaceM);
  column->setSpacing(Metrics::spaceS);
  auto* heading = new QHBoxLayout;
  heading->addWidget(noticeIcon(QStringLiteral("warning"), colors.tipText(), Metrics::icon, this));
  auto* title = notificationLabel(
      tr3(this, "알림 권한이 허용되지 않았습니다", "通知権限が許可されていません", "Notification permission denied"),
      this, StyleRole::tipText);
  title->setFont(AppTheme::font(Metrics::textBody, QFont::Bold));
  heading->addWidget(title, 1);
  column->addLayout(heading);
  column->addWidget(
      notificationLabel(tr3(this, "알림을 받으려면 권한을 허용해주세요.", "通知を受け取るには権限を許可してください。",
                            "Please allow notifications to receive alerts."),
                        this, StyleRole::tipText));
  allow_ = new QPushButton(tr3(this, "허용하기", "許可する", "Allow"), this);
  // Lets the Enter key press the focused button; outside a dialog QPushButton leaves this off.
  allow_->setAutoDefault(true);
  allow_->setMinimumHeight(Metrics::controlHeight);
  column->addWidget(allow_);
  connect(allow_, &QPushButton::clicked, this, [this] { runGuarded(allow()); });
  // Stays hidden until the check has answered, so the warning does not flash up where the
  // permission is already granted.
  hide();
  runGuarded(checkPermission());
}

// Shows the banner when the permission is missing and hides it when it is granted. If the check
// throws, the visibility stays as it was, which after construction means hidden.
QCoro::Task<> NotificationPermissionBanner::checkPermission() {
  QPointer<NotificationPermissionBanner> self(this);
  const bool granted = co_await check_();
  // The banner may have been deleted during the wait, for instance because the master switch was
  // turned off.
  if (!self) co_return;
  setVisible(!granted);
}

// Runs on a click: the request comes first, then a second check, which hides the banner if the
// permission was granted and leaves it visible if not. An error from the request goes to
// runGuarded and skips that check.
QCoro::Task<> NotificationPermissionBanner::allow() {
  QPointer<NotificationPermissionBanner> self(this);
  co_await request_();
  if (!self) co_return;
  co_await checkPermission();
}

}  // namespace brumelo

#include "moc_desktop_notification_settings_screen.cpp"
