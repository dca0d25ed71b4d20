/*
 * Shows the minutes left in a session in one of two forms, and runs the extension and its
 * cooldown. Both forms are built once and stay alive. The state lives in the widget, and redraw()
 * copies it into the form on show, so whatever changes the state must call redraw() afterwards.
 * Redraws come from the model's sessionChanged, the refresh ticker, the cooldown ticker, a change
 * of form and extend() itself. A click in either form leads to extend(), which waits for the
 * session's answer and, on success, sets the cooldown's end and starts its ticker.
 */
#include "features/account/presentation/session_timer_widget.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "core/async.h"
#include "features/account/presentation/desktop_session_view_model.h"
#include "features/account/presentation/session_extend_button.h"
#include "widgets/progress_spinner.h"
#include "features/account/presentation/session_screen_parts.h"
#include "features/account/presentation/session_texts.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/accessible_role.h"
#include "widgets/button_availability.h"
#include "widgets/focus_ring.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

// The limit is inclusive: 5 minutes left already gives the amber look, 6 is still green.
constexpr int kWarningMinutes = 5;
constexpr int kCooldownSeconds = 300;
constexpr int kCompactSide = 32;
constexpr int kTimerIconSize = 16;
// The extended form's box is tighter than the kit's spacing steps: it sits in a 200-wide rail.
constexpr int kBoxPaddingStart = 10;
constexpr int kBoxPaddingVertical = 6;
constexpr int kBoxSpacing = 6;
// Extend is a small text button, 24 high, wide enough for the m:ss countdown.
constexpr int kExtendHeight = 24;
constexpr int kExtendMinimumWidth = 44;

// Korean and Japanese alike read the Korean texts here.
const Texts kExtend{"연장", "연장", "Extend"};

// Replaces the colour's alpha rather than scaling it; the colour is passed by value, so the
// caller's stays as it was.
QColor fadedColor(QColor color, qreal alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// A label that cuts its one line with an ellipsis when it does not fit.
class TimerElidedLabel : public QLabel {
  Q_OBJECT
 public:
  TimerElidedLabel() { setTextFormat(Qt::PlainText); }
  // A minimum width of 0 lets the row squeeze the label below its text's width; without it the
  // ellipsis would hardly come into play.
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

 protected:
  // Draws in place of QLabel. The cut is worked out at each paint from the current width, so
  // text() keeps the full string and a wider label shows more of it again.
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
  }
};

}  // namespace

// The compact form: a circle in the accent colour with the minutes, a check during the cooldown
// or a spinner while extending.
class SessionTimerWidget::CompactButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Mode { minutes, cooldown, extending };

  // The spinner is placed by hand, as the button has no layout. Once is enough because the
  // button's size is fixed: a 16-wide spinner lands at (32 - 16) / 2 = 8.
  explicit CompactButton(QWidget* parent) : QAbstractButton(parent), spinner_(new ProgressSpinner(16, 2, this)) {
    setObjectName(QStringLiteral("sessionTimerCompact"));
    setFixedSize(kCompactSide, kCompactSide);
    spinner_->move((kCompactSide - spinner_->width()) / 2, (kCompactSide - spinner_->height()) / 2);
    spinner_->hide();
  }

  // Takes the whole look in one call, so no part of an earlier state is left over. canExtend
  // changes only the tint and the cursor: the button stays enabled and still emits clicks, which
  // the receiver has to check.
  void setLook(Mode mode, int minutes, const QColor& accent, bool canExtend, const QString& name) {
    setReaderName(this, name);
    mode_ = mode;
    minutes_ = minutes;
    accent_ = accent;
    canExtend_ = canExtend;
    spinner_->setColor(accent);
    spinner_->setVisible(mode == Mode::extending);
    setCursor(canExtend ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }

 protected:
  // Enter and Return extend too, as Space and a click do.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // click() goes through the normal clicked signal, so the keys meet the same check as the
      // mouse. The event stops here and does not reach the base class.
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }

  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fadedColor(accent_, canExtend_ ? 0.15 : 0.08));
    painter.drawEllipse(QRectF(rect()));
    if (hasFocus()) paintFocusRing(painter, QRectF(rect()), kCompactSide / 2.0);
    // While extending, neither branch runs: only the circle is painted, and the spinner, a child
    // widget, shows on top of it.
    if (mode_ == Mode::cooldown) {
      MaterialIcons::instance().paint(painter, QRectF(rect()), QStringLiteral("check_circle"),
                                      fadedColor(session_colors::kGreen, 0.6), kTimerIconSize);
    } else if (mode_ == Mode::minutes) {
      painter.setPen(accent_);
      painter.setFont(AppTheme::font(11, QFont::DemiBold));
      painter.drawText(rect(), Qt::AlignCenter, QString::number(minutes_));
    }
  }

 private:
  ProgressSpinner* spinner_;
  Mode mode_ = Mode::minutes;
  int minutes_ = 0;
  QColor accent_;
  bool canExtend_ = true;
};

// The parameter has been moved from by the time timing_ is set, so timing_ reads the member
// model_. This relies on model_ being declared before timing_.
SessionTimerWidget::SessionTimerWidget(std::shared_ptr<SessionScreenModel> model, bool extended, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), timing_(model_->timing()), extended_(extended) {
  setObjectName(QStringLiteral("sessionTimer"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  box_ = new QFrame;
  box_->setObjectName(QStringLiteral("sessionTimerBox"));
  auto* row = new QHBoxLayout(box_);
  row->setContentsMargins(kBoxPaddingStart, kBoxPaddingVertical, Metrics::spaceXs, kBoxPaddingVertical);
  row->setSpacing(kBoxSpacing);
  icon_ = new QLabel;
  icon_->setFixedSize(kTimerIconSize, kTimerIconSize);
  row->addWidget(icon_);
  expiry_ = new TimerElidedLabel;
  expiry_->setObjectName(QStringLiteral("sessionTimerExpiry"));
  expiry_->setFont(AppTheme::font(12, QFont::Medium));
  row->addWidget(expiry_, 1);
  extendButton_ = new SessionExtendButton;
  extendButton_->setObjectName(QStringLiteral("sessionTimerExtend"));
  extendButton_->setFixedHeight(kExtendHeight);
  extendButton_->setMinimumWidth(kExtendMinimumWidth);
  extendButton_->setFont(AppTheme::font(12, QFont::DemiBold));
  extendButton_->setAutoDefault(true);
  extendButton_->setCursor(Qt::PointingHandCursor);
  // The layout inside the button serves only to centre the spinner; the button's words do not pass
  // through it.
  auto* buttonLayout = new QHBoxLayout(extendButton_);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonSpinner_ = new ProgressSpinner(14, 2);
  buttonLayout->addWidget(buttonSpinner_, 0, Qt::AlignCenter);
  row->addWidget(extendButton_);
  layout->addWidget(box_);
  connect(extendButton_, &QPushButton::clicked, this, [this] { runGuarded(extend()); });

  compact_ = new CompactButton(this);
  layout->addWidget(compact_, 0, Qt::AlignHCenter);
  // The compact button is never disabled, so a click during the cooldown or a running extension is
  // dropped here.
  connect(compact_, &QAbstractButton::clicked, this, [this] {
    if (canExtend()) runGuarded(extend());
  });

  // The minutes fall with the clock even when the model reports no change, so this ticker runs
  // from the start. The cooldown ticker is only created here and stays idle until an extension
  // succeeds.
  refreshTicker_ = timing_.tickers(timing_.timerRefresh, [this] { redraw(); });
  refreshTicker_->start();
  cooldownTicker_ = timing_.tickers(timing_.cooldownTick, [this] { cooldownTick(); });

  connect(model_.get(), &SessionScreenModel::sessionChanged, this, &SessionTimerWidget::redraw);
  redraw();
}

void SessionTimerWidget::setExtended(bool extended) {
  if (extended_ == extended) return;
  extended_ = extended;
  redraw();
}

// Gives 0 when the session is not active or the active state carries no session; the latter is
// drawn as a warning with 0 minutes. The state is kept in a local because the pointer from get_if
// points into it.
int SessionTimerWidget::minutesLeft() const {
  const DesktopSessionUiState state = model_->sessionState();
  const auto* active = std::get_if<desktop_session::Active>(&state);
  if (active == nullptr || !active->session) return 0;
  return active->session->remainingMinutes(timing_.clock());
}

// Whole seconds, rounded down: 1500 ms left gives 1 and 999 ms gives 0. An end already in the past
// is raised to 0, so the result is never negative.
int SessionTimerWidget::cooldownRemainingSeconds() const {
  if (!cooldownUntil_) return 0;
  return static_cast<int>(std::max<qint64>(0, timing_.clock().msecsTo(*cooldownUntil_) / 1000));
}

bool SessionTimerWidget::isCooldown() const { return cooldownUntil_ && timing_.clock() < *cooldownUntil_; }

bool SessionTimerWidget::canExtend() const { return !isExtending_ && cooldownRemainingSeconds() <= 0; }

// Minutes without padding, seconds with two digits: 299 gives "4:59" and 65 gives "1:05".
QString SessionTimerWidget::cooldownText() const {
  const int seconds = cooldownRemainingSeconds();
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void SessionTimerWidget::redraw() {
  const bool active = std::holds_alternative<desktop_session::Active>(model_->sessionState());
  // Comes first, so that an inactive session hides the widget and leaves the rest untouched. The
  // next redraw with an active session sets everything again.
  setVisible(active);
  if (!active) return;

  const int minutes = minutesLeft();
  const bool warning = minutes <= kWarningMinutes;
  accent_ = warning ? session_colors::kAmber : session_colors::kGreen;
  const bool inCooldown = cooldownRemainingSeconds() > 0;
  const QString expiryText = session_texts::expiryText(minutes, this);

  box_->setVisible(extended_);
  compact_->setVisible(!extended_);
  if (extended_) {
    // The comparison is with the accent last applied to this form, not with the previous redraw's.
    // A change from green to amber while the compact form was showing is therefore caught on
    // switching back. styledAccent_ starts as an invalid colour, so the first pass always styles.
    if (styledAccent_ != accent_) restyleExtendedForm(warning);
    expiry_->setText(expiryText);
    // Under the focus it keeps it while it cannot extend (Qt would hand it to the next control).
    setButtonAvailable(extendButton_, canExtend());
    // Its text, its name to a reader, stays while it shows the countdown or gives way to the
    // spinner: a reader on it hears no new name on each tick.
    extendButton_->setText(kExtend(this));
    setReaderName(extendButton_, kExtend(this));
    // An extension under way wins over the cooldown, and the empty text leaves room for the
    // spinner.
    extendButton_->showText(isExtending_ ? QString() : inCooldown ? cooldownText() : kExtend(this));
    buttonSpinner_->setVisible(isExtending_);
  } else {
    using Mode = CompactButton::Mode;
    const Mode mode = isExtending_ ? Mode::extending : inCooldown ? Mode::cooldown : Mode::minutes;
    // The tip is also the compact button's name to a reader. During an extension it stays the
    // expiry text, since no cooldown is running then.
    const QString tip = inCooldown ? Texts{cooldownText() + QStringLiteral(" 후 연장 가능"),
                                           cooldownText() + QStringLiteral(" 후 연장 가능"),
                                           QStringLiteral("Extend in ") + cooldownText()}(this)
                                   : expiryText;
    compact_->setLook(mode, minutes, accent_, canExtend(), tip);
    compact_->setToolTip(tip);
  }
}

void SessionTimerWidget::restyleExtendedForm(bool warning) {
  styledAccent_ = accent_;
  setStyleRole(box_, warning ? StyleRole::sessionTimerBoxWarning : StyleRole::sessionTimerBox);
  const QString iconName = warning ? QStringLiteral("timer") : QStringLiteral("check_circle_outline");
  icon_->setObjectName(iconName);
  icon_->setPixmap(MaterialIcons::instance().pixmap(iconName, accent_, kTimerIconSize, devicePixelRatioF()));
  setLabelColor(expiry_, accent_);
  buttonSpinner_->setColor(accent_);
  setStyleRole(extendButton_, warning ? StyleRole::sessionTimerButtonWarning : StyleRole::sessionTimerButton);
}

// isExtending_ is set before the first wait, so a second click meanwhile returns at once. A
// failure is kept aside rather than thrown on the spot, because the flag must be cleared and the
// form redrawn on either outcome.
QCoro::Task<> SessionTimerWidget::extend() {
  if (isExtending_ || isCooldown()) co_return;
  isExtending_ = true;
  redraw();
  const QPointer<SessionTimerWidget> self(this);
  bool extendedNow = false;
  std::exception_ptr failure;
  try {
    extendedNow = co_await model_->session().extendSession();
  } catch (...) {
    failure = std::current_exception();
  }
  // The widget may have been destroyed during the wait. No member may be touched before this
  // check; with the widget gone, the failure is dropped too.
  if (!self) co_return;
  isExtending_ = false;
  // The cooldown counts from the answer, not from the click: an answer at 12:00:00 blocks the
  // action until 12:05:00. A refusal or a failure sets no cooldown, so the user can try again at
  // once.
  if (extendedNow) cooldownUntil_ = timing_.clock().addSecs(kCooldownSeconds);
  redraw();
  if (extendedNow) startCooldownTick();
  // Last, so that the widget is usable again before the error reaches the caller.
  if (failure) std::rethrow_exception(failure);
}

// Needs cooldownUntil_ to be set already, since it notes the seconds just drawn as the base for
// the next tick. Stopping first begins a fresh period.
void SessionTimerWidget::startCooldownTick() {
  cooldownTicker_->stop();
  lastCooldownSeconds_ = cooldownRemainingSeconds();
  cooldownTicker_->start();
}

void SessionTimerWidget::cooldownTick() {
  const int seconds = cooldownRemainingSeconds();
  // Clearing the end before the redraw makes the form come back in its normal, available look.
  if (seconds < 1) {
    cooldownTicker_->stop();
    cooldownUntil_.reset();
    redraw();
    return;
  }
  // Ticks need not line up with the clock's seconds. If two of them both find 298 left, the second
  // draws nothing.
  if (seconds != lastCooldownSeconds_) redraw();
  lastCooldownSeconds_ = seconds;
}

}  // namespace brumelo

#include "session_timer_widget.moc"

#include "moc_session_timer_widget.cpp"
