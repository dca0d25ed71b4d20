/*
 * Shows the AI analysis usage for the day and the month, and offers a rewarded ad in return for
 * more uses. The figures live in usage_, filled by a fetch or by the answer to an ad bonus, and
 * rebuildList() makes all the cards anew from them. A load switches to the busy page, fetches,
 * rebuilds and switches back. The ad path runs from the button through the ad service's callbacks
 * to onRewarded(), which requests the bonus. Callbacks and coroutines hold a QPointer, since the
 * screen can close while they wait.
 */
#include "features/receipt/presentation/desktop_usage_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/async.h"
#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "features/receipt/presentation/usage_cards.h"
#include "l10n/texts.h"
#include "services/ad_service.h"
#include "theme/app_colors.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/app_bar.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/page_chrome.h"
#include "widgets/progress_spinner.h"
#include "widgets/scroll_page.h"

namespace brumelo {
namespace {

// Widest the column of cards may grow, in device-independent pixels.
constexpr int kListMaxWidth = 700;

}  // namespace

// Each function holds its own share of the config service, so the service lives as long as the
// screen keeps the functions.
UsageScreenServices makeUsageScreenServices(std::shared_ptr<AppConfigService> config, std::shared_ptr<AdService> ads,
                                            std::function<void()> close) {
  UsageScreenServices services;
  services.fetchUsage = [config]() -> QCoro::Task<RateLimitInfo> {
    co_return co_await config->fetchCurrentUsage(true);
  };
  services.grantAdBonus = [config]() -> QCoro::Task<AdBonusGrant> { co_return co_await config->grantAdBonus(); };
  services.ads = std::move(ads);
  services.close = std::move(close);
  return services;
}

DesktopUsageScreen::DesktopUsageScreen(UsageScreenServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("DesktopUsageScreen"));
  setFocusPolicy(Qt::ClickFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* appBar =
      new AppBar(this, tr3(this, "AI 분석 사용량", "AI分析使用量", "AI Analysis Usage"), AppBar::Leading::back, [this] {
        if (services_.close) services_.close();
      });
  refresh_ = makeIconButton(QStringLiteral("refresh"), AppColors::of(this).textSecondary(),
                            tr3(this, "새로고침", "更新", "Refresh"), appBar);
  refresh_->setObjectName(QStringLiteral("refreshButton"));
  refresh_->setAutoDefault(true);
  connect(refresh_, &QPushButton::clicked, this, [this] { runGuarded(loadUsage()); });
  appBar->addAction(refresh_);
  layout->addWidget(appBar);

  pages_ = new QStackedWidget(this);
  // The busy view is index 0 and the list index 1; setLoading() picks them by number, so the order
  // must stay.
  pages_->addWidget(makeBusyView(pages_));
  scroll_ = makeScrollPage(pages_);
  pages_->addWidget(scroll_);
  layout->addWidget(pages_, 1);
  // Builds a first list from default figures, so the scroll area has content and watchAd_ is
  // settled before the load begins.
  rebuildList();
  runGuarded(loadUsage());
}

void DesktopUsageScreen::keyPressEvent(QKeyEvent* event) {
  // Only a plain F5 reloads; with Shift, Ctrl or another modifier the key goes on to the base
  // class.
  if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F5) {
    event->accept();
    runGuarded(loadUsage());
    return;
  }
  QWidget::keyPressEvent(event);
}

void DesktopUsageScreen::setLoading(bool loading) {
  isLoading_ = loading;
  pages_->setCurrentIndex(loading ? 0 : 1);
  refresh_->setEnabled(!loading);
  // Disabling the button or switching pages can leave nothing focused. Taking the focus here keeps
  // F5 reaching keyPressEvent().
  if (!loading && !focusWidget()) setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> DesktopUsageScreen::loadUsage() {
  QPointer<DesktopUsageScreen> self(this);
  // Read before setLoading(), because disabling the button takes its focus away.
  const bool refocus = refresh_->hasFocus();
  setLoading(true);
  std::optional<RateLimitInfo> loaded;
  try {
    loaded = co_await services_.fetchUsage();
  } catch (...) {
    // The fetch answers the last known usage rather than failing; anything else keeps the old figures.
    logWarning(
        lcAiAnalysis(),
        QStringLiteral("[DesktopUsageScreen] Failed to load usage: %1").arg(errorText(std::current_exception())));
  }
  // The screen may have closed during the fetch, so no member is touched before this test.
  if (!self) co_return;
  // After a failure `loaded` is empty and the earlier figures stay on show.
  if (loaded) usage_ = *loaded;
  // Done while the busy page still covers the list, so the switch back shows finished cards.
  rebuildList();
  setLoading(false);
  // Works only after setLoading(false), as a disabled button cannot take the focus.
  if (refocus) refresh_->setFocus(Qt::OtherFocusReason);
}

void DesktopUsageScreen::rebuildList() {
  // Before the first successful load there is no usage, and the defaults of RateLimitInfo are
  // shown.
  const RateLimitInfo shown = usage_.value_or(RateLimitInfo{});
  auto* canvas = new QWidget;
  auto* outer = new QHBoxLayout(canvas);
  outer->setContentsMargins(Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl, Metrics::spaceXxl);
  auto* list = new QWidget(canvas);
  list->setMaximumWidth(kListMaxWidth);
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceL);

  auto* today =
      new UsageCard({tr3(this, "오늘 사용량", "今日の使用量", "Today's Usage"), QStringLiteral("today"),
                     usageColors::blue(), shown.dailyCount, shown.dailyLimit, shown.dailyAdBonus, shown.dailyRemaining},
                    list);
  today->setObjectName(QStringLiteral("todayCard"));
  column->addWidget(today);
  auto* month = new UsageCard(
      {tr3(this, "이번 달 사용량", "今月の使用量", "Monthly Usage"), QStringLiteral("calendar_month"),
       usageColors::purple(), shown.monthlyCount, shown.monthlyLimit, shown.monthlyAdBonus, shown.monthlyRemaining},
      list);
  month->setObjectName(QStringLiteral("monthCard"));
  column->addWidget(month);

  // The old button is deleted with the old canvas below. Clearing the pointer first keeps
  // setAdLoading() off it, and it stays null when ad rewards are not on offer.
  watchAd_ = nullptr;
  if (shown.adRewardConfig && shown.adRewardConfig->adRewardEnabled) {
    const int perWatch = shown.adRewardConfig->bonusPerWatch;
    column->addWidget(new BonusInfoCard(shown.dailyAdBonus, shown.monthlyAdBonus, perWatch, list));
    watchAd_ = new QPushButton(list);
    watchAd_->setObjectName(QStringLiteral("watchAdButton"));
    setStyleRole(watchAd_, StyleRole::amberButton);
    watchAd_->setMinimumHeight(Metrics::controlHeight);
    watchAd_->setAutoDefault(true);
    connect(watchAd_, &QPushButton::clicked, this, [this] { runGuarded(handleWatchAd()); });
    column->addWidget(watchAd_);
    const QString n = QString::number(perWatch);
    auto* caption = new QLabel(tr3(this, "광고 1회 시청 시 +" + n + "회 충전", "広告1回視聴で+" + n + "回チャージ",
                                   "+" + n + " per ad watched"),
                               list);
    setStyleRole(caption, StyleRole::captionText);
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    // Gives the new button the current state, so a rebuild while an ad is loading does not enable
    // it again.
    setAdLoading(isAdLoading_);
  }
  column->addStretch();
  outer->addStretch();
  // Only the list has a stretch factor, so it grows first and the spacers share what is beyond its
  // maximum: of 1000 pixels inside the margins it gets 700, with 150 on each side.
  outer->addWidget(list, 1);
  outer->addStretch();
  // takeWidget() hands ownership back, so the old canvas must be deleted here. On the first call
  // it returns null, which delete accepts.
  delete scroll_->takeWidget();
  scroll_->setWidget(canvas);
}

void DesktopUsageScreen::setAdLoading(bool loading) {
  isAdLoading_ = loading;
  // The flag above is stored even without a button, so a button made later by rebuildList() starts
  // in the right state.
  if (!watchAd_) return;
  watchAd_->setEnabled(!loading);
  watchAd_->setText(loading ? tr3(this, "광고 로딩 중...", "広告読み込み中...", "Loading ad...")
                            : tr3(this, "광고 보고 충전하기", "広告を見てチャージする", "Watch ad to recharge"));
  watchAd_->setIcon(
      loading ? QIcon()
              : MaterialIcons::instance().icon(QStringLiteral("play_circle_outline"), Qt::white, Metrics::iconSmall));
  watchAd_->setAccessibleName(watchAd_->text());
}

QCoro::Task<> DesktopUsageScreen::handleWatchAd() {
  if (isAdLoading_) co_return;
  AdService& ads = *services_.ads;
  // With no ad ready, this click only asks for one to be loaded and ends; the user has to press
  // again to watch it.
  if (!ads.hasAd()) {
    MessageBar::show(this, tr3(this, "광고를 불러오는 중이에요. 잠시 후 다시 시도해주세요.",
                               "広告を読み込んでいます。しばらくしてからもう一度お試しください。",
                               "Loading ad. Please try again shortly."));
    try {
      ads.loadRewardedAd();
    } catch (...) {
      logWarning(lcAiAnalysis(), QStringLiteral("[DesktopUsageScreen] Rewarded ad failed to load: %1")
                                     .arg(errorText(std::current_exception())));
    }
    co_return;
  }
  setAdLoading(true);
  QPointer<DesktopUsageScreen> self(this);
  // The callbacks can come after the screen has closed, so each tests its own copy of `self`. The
  // first two end the loading state, the second also reports the failure, and the third asks for
  // the bonus.
  ads.showRewardedAd(
      [self] {
        if (self) self->setAdLoading(false);
      },
      [self] {
        if (!self) return;
        self->setAdLoading(false);
        MessageBar::show(
            self,
            tr3(self, "광고 재생에 실패했어요. 다시 시도해주세요.",
                "広告の再生に失敗しました。もう一度お試しください。", "Ad playback failed. Please try again."),
            MessageBar::Kind::failure);
      },
      [self] {
        if (self) self->onRewarded();
      });
}

void DesktopUsageScreen::onRewarded() {
  QPointer<DesktopUsageScreen> self(this);
  // Copied out of services_, so the function stays alive if the screen is destroyed during the
  // request.
  auto grant = services_.grantAdBonus;
  // The coroutine takes its data as parameters because these are copied into its frame. Captures
  // would belong to the temporary lambda, which is gone after this statement while the coroutine
  // may still be waiting.
  runGuarded([](QPointer<DesktopUsageScreen> screen, std::function<QCoro::Task<AdBonusGrant>()> call) -> QCoro::Task<> {
    const auto failed = [screen] {
      return tr3(screen, "보너스 충전에 실패했어요. 다시 시도해주세요.",
                 "ボーナスチャージに失敗しました。もう一度お試しください。",
                 "Bonus recharge failed. Please try again.");
    };
    // Stays empty only when the call threw; a refusal by the backend arrives as a value whose
    // success is false.
    std::optional<AdBonusGrant> granted;
    try {
      granted = co_await call();
    } catch (...) {
      logWarning(lcAiAnalysis(),
                 QStringLiteral("[DesktopUsageScreen] Ad bonus failed: %1").arg(errorText(std::current_exception())));
    }
    if (!screen) co_return;
    // Cleared before rebuildList(), which copies the flag to the new button. The failure branch
    // does not rebuild, so it has to reset the existing button itself.
    screen->isAdLoading_ = false;
    if (!granted) {
      screen->setAdLoading(false);
      MessageBar::show(screen, failed(), MessageBar::Kind::failure);
      co_return;
    }
    // Taken over even when no bonus was granted, as the answer carries usage figures either way.
    // With a bonus of 2 the message then reads "+2 uses charged!".
    screen->usage_ = granted->updatedInfo;
    screen->rebuildList();
    const QString n = QString::number(granted->bonusGranted);
    if (granted->success) {
      MessageBar::show(screen,
                       tr3(screen, "+" + n + "회 충전 완료!", "+" + n + "回チャージ完了！", "+" + n + " uses charged!"),
                       MessageBar::Kind::success);
    } else {
      logWarning(lcAiAnalysis(), QStringLiteral("[DesktopUsageScreen] The backend granted no ad bonus"));
      MessageBar::show(screen, failed(), MessageBar::Kind::failure);
    }
  }(self, std::move(grant)));
}

}  // namespace brumelo

#include "moc_desktop_usage_screen.cpp"
