#pragma once
// A provider container for the session screens: a PC session state holder that tests move by
// hand and that records the operations the screens call, a sync state holder, a clock that
// tests move, and ticks that tests fire. The screens live in `window` and see the container
// through the model that `screenModel()` builds over it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <memory>

#include "core/providers/one_shot.h"
#include "core/providers/provider_container.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/account/presentation/session_screen_model.h"
#include "features/account/presentation/session_screen_timing.h"
#include "features/sync/presentation/sync_view_model.h"
#include "support/event_loop.h"
#include "support/manual_ticks.h"

namespace brumelo::test {

class FakeDesktopSessionViewModel : public DesktopSessionViewModel {
 public:
  FakeDesktopSessionViewModel() : DesktopSessionViewModel(desktop_session::Loading{}) {}

  QStringList calls;
  // The answer of extendSession; while `pendingExtend` is set, the answer waits for it.
  bool extendAnswer = true;
  std::shared_ptr<OneShot<bool>> pendingExtend;
  // What cancelActivation moves to, as the real holder does.
  bool cancelActivationMovesState = false;

  void setOAuth(bool inProgress) { setOAuthInProgress(inProgress); }

  QCoro::Task<> signInWithGoogle() override {
    calls << "signInWithGoogle";
    co_return;
  }
  QCoro::Task<> signInWithKakao() override {
    calls << "signInWithKakao";
    co_return;
  }
  void cancelOAuth() override {
    calls << "cancelOAuth";
    DesktopSessionViewModel::cancelOAuth();
  }
  QCoro::Task<> generateActivationCode() override {
    calls << "generateActivationCode";
    co_return;
  }
  void cancelActivation() override {
    calls << "cancelActivation";
    if (cancelActivationMovesState) setState(desktop_session::NeedsActivation{});
  }
  QCoro::Task<bool> extendSession() override {
    calls << "extendSession";
    if (pendingExtend) co_return co_await awaitOneShot(pendingExtend);
    co_return extendAnswer;
  }
  QCoro::Task<> logout() override {
    calls << "logout";
    co_return;
  }
  QCoro::Task<> deactivateSession() override {
    calls << "deactivateSession";
    co_return;
  }
};

class SessionScreenTest : public ::testing::Test {
 protected:
  SessionScreenTest()
      : now_(QDateTime(QDate(2026, 3, 14), QTime(10, 0))),
        session_(std::make_shared<FakeDesktopSessionViewModel>()),
        sync_(std::make_shared<SyncViewModel>(
            [this]() -> QCoro::Task<Result<SyncResult>> {
              ++pulls_;
              co_return Result<SyncResult>::success(SyncResult{});
            },
            nullptr, std::chrono::milliseconds(0))),
        container_({desktopSessionViewModelProvider.overrideWith([this](Ref&) {
                      ++sessionBuilds_;
                      return std::static_pointer_cast<DesktopSessionViewModel>(session_);
                    }),
                    syncViewModelProvider.overrideWithValue(sync_),
                    sessionScreenTimingProvider.overrideWithValue(
                        SessionScreenTiming{.clock = [this] { return now_; }, .tickers = ticks_.factory()})}) {
    window_.resize(1000, 800);
    setLanguage(QLocale::Korean);
    window_.show();
  }

  // What the session screens see: the container's session, sync and timing.
  std::shared_ptr<SessionScreenModel> screenModel() { return std::make_shared<SessionScreenModel>(container_); }

  // An active session that ends `seconds` from the test clock's now.
  desktop_session::Active activeFor(qint64 seconds) const {
    auto entity = std::make_shared<DesktopSessionEntity>();
    entity->id = QStringLiteral("session-1");
    entity->createdAt = now_;
    entity->expiresAt = now_.addSecs(seconds);
    return desktop_session::Active{std::move(entity)};
  }

  void setLanguage(QLocale::Language language) { window_.setLocale(QLocale(language)); }

  // The visible labels' texts below `root`, top to bottom.
  static QStringList visibleTexts(const QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
      if (label->isVisibleTo(root) && !label->text().isEmpty()) texts << label->text();
    }
    return texts;
  }
  // The visible button named `name` below `root`, or null.
  template <class Button = QAbstractButton>
  static Button* visibleButton(const QWidget* root, const QString& name) {
    Button* button = root->findChild<Button*>(name);
    return button != nullptr && button->isVisibleTo(root) ? button : nullptr;
  }
  // Runs the event loop until `condition` holds.
  static bool eventually(const std::function<bool()>& condition) { return runUntil(condition); }

  QDateTime now_;
  std::shared_ptr<FakeDesktopSessionViewModel> session_;
  std::shared_ptr<SyncViewModel> sync_;
  int sessionBuilds_ = 0;
  int pulls_ = 0;
  ManualTicks ticks_;
  ProviderContainer container_;
  QWidget window_;
};

}  // namespace brumelo::test
