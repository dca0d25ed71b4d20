#pragma once
// The page of /settings/notification: the master switch, the four reminder switches (usable only
// while the master switch is on), and under them the notice of a switched-off master or the
// warning of a missing notification permission. Switching starts the model's operation without
// waiting for it; a failed one is logged by the guarded runner and the switch keeps its value.
#include <QCoroTask>
#include <QColor>
#include <QFrame>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "features/notification/presentation/notification_settings_view_model.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brumelo {

class NotificationPermissionBanner;
class ToggleSwitch;

class DesktopNotificationSettingsScreen : public QWidget {
  Q_OBJECT
 public:
  DesktopNotificationSettingsScreen(std::shared_ptr<NotificationSettingsViewModel> viewModel,
                                    std::function<void()> onBack, QWidget* parent = nullptr);
  ~DesktopNotificationSettingsScreen() override;

  ToggleSwitch* masterSwitch() const { return master_; }
  // Budget, evening, weekly, monthly.
  ToggleSwitch* typeSwitch(int row) const { return rows_[static_cast<size_t>(row)].toggle; }
  QWidget* disabledNotice() const { return notice_; }
  // The permission warning while the master switch is on, else null.
  NotificationPermissionBanner* permissionBanner() const { return banner_; }

 private:
  struct TypeRow {
    QLabel* icon = nullptr;
    QLabel* title = nullptr;
    ToggleSwitch* toggle = nullptr;
    QString iconName;
    QColor color;
  };

  void render(const NotificationSettingsUiState& state);
  // Asks for the permission; when granted, reschedules and says so.
  QCoro::Task<> requestPermission();

  std::shared_ptr<NotificationSettingsViewModel> viewModel_;
  int listener_ = 0;
  QWidget* body_ = nullptr;
  QWidget* busy_ = nullptr;
  QFrame* masterCard_ = nullptr;
  QLabel* masterIcon_ = nullptr;
  QLabel* masterSubtitle_ = nullptr;
  ToggleSwitch* master_ = nullptr;
  std::array<TypeRow, 4> rows_;
  QWidget* notice_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  NotificationPermissionBanner* banner_ = nullptr;
};

// The orange warning shown while notifications are not allowed. It asks for the permission when
// it is made and shows itself only once the answer is no; "Allow" runs `request` and asks again.
class NotificationPermissionBanner : public QFrame {
  Q_OBJECT
 public:
  NotificationPermissionBanner(std::function<QCoro::Task<bool>()> check, std::function<QCoro::Task<>()> request,
                               QWidget* parent);
  QPushButton* allowButton() const { return allow_; }

 private:
  QCoro::Task<> checkPermission();
  QCoro::Task<> allow();

  std::function<QCoro::Task<bool>()> check_;
  std::function<QCoro::Task<>()> request_;
  QPushButton* allow_ = nullptr;
};

}  // namespace brumelo
