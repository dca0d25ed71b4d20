#pragma once
// The PC session's time left at the foot of the navigation rail, with its Extend action. The
// extended form is a tinted box with an icon, "N분 후 만료" and the Extend button; the compact
// form is a 32-point circle with the minutes that extends on a click. After a successful
// extension Extend rests for 300 seconds and counts them down. It shows only while the session is
// active and takes no room otherwise.
#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <memory>
#include <optional>

#include "features/account/presentation/session_screen_model.h"

class QFrame;
class QLabel;

namespace brumelo {

class ProgressSpinner;
class SessionExtendButton;

class SessionTimerWidget : public QWidget {
  Q_OBJECT

 public:
  SessionTimerWidget(std::shared_ptr<SessionScreenModel> model, bool extended, QWidget* parent = nullptr);

  bool isExtended() const { return extended_; }
  // Switches the form; a running cooldown carries over.
  void setExtended(bool extended);

  // The colour of the current look: amber with 5 minutes or less left, green otherwise.
  QColor accentColor() const { return accent_; }

 private:
  void redraw();
  // Colours the extended form in the accent; the icon shows the warning.
  void restyleExtendedForm(bool warning);
  QCoro::Task<> extend();
  void startCooldownTick();
  void cooldownTick();

  int minutesLeft() const;
  int cooldownRemainingSeconds() const;
  bool isCooldown() const;
  bool canExtend() const;
  QString cooldownText() const;

  std::shared_ptr<SessionScreenModel> model_;
  SessionScreenTiming timing_;
  bool extended_;
  std::unique_ptr<Ticker> refreshTicker_;
  std::unique_ptr<Ticker> cooldownTicker_;
  bool isExtending_ = false;
  std::optional<QDateTime> cooldownUntil_;
  int lastCooldownSeconds_ = 0;
  QColor accent_;
  QColor styledAccent_;  // the accent the extended form was last coloured in

  // The extended form.
  QFrame* box_ = nullptr;
  QLabel* icon_ = nullptr;
  QLabel* expiry_ = nullptr;
  SessionExtendButton* extendButton_ = nullptr;
  ProgressSpinner* buttonSpinner_ = nullptr;
  // The compact form.
  class CompactButton;
  CompactButton* compact_ = nullptr;
};

}  // namespace brumelo
