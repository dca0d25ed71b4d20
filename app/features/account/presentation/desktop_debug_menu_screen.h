#pragma once
// The developer menu (/settings/debug, reached by no menu): the PC session's state, minutes left,
// user and this installation's id, and two test actions that drive the session to needing
// activation. Its texts are Korean only.
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "features/account/presentation/desktop_session_ui_state.h"

class QVBoxLayout;

namespace brumelo {

class ClickCard;
class SessionScreenModel;

struct DebugMenuDependencies {
  std::shared_ptr<SessionScreenModel> session;
  std::function<QString()> deviceId;  // this installation's id
  // Back to the previous screen, or to the start when there is none.
  std::function<void()> onBack;
};

// "loading", "needsLogin", …, "active", or "error: " and the state's message.
QString sessionStateLabel(const DesktopSessionUiState& state);

class DesktopDebugMenuScreen : public QWidget {
  Q_OBJECT

 public:
  explicit DesktopDebugMenuScreen(DebugMenuDependencies dependencies, QWidget* parent = nullptr);

  ClickCard* deactivateEntry() const { return deactivate_; }
  ClickCard* activationEntry() const { return activation_; }
  // Asks first; only a confirmed answer ends the session.
  QCoro::Task<> confirmDeactivate();

 private:
  void showSession();
  void showActivation();

  DebugMenuDependencies deps_;
  QVBoxLayout* infoRows_ = nullptr;
  QWidget* info_ = nullptr;
  QString deviceId_;
  ClickCard* deactivate_ = nullptr;
  ClickCard* activation_ = nullptr;
};

}  // namespace brumelo
