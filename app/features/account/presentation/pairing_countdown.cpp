/*
 * Keeps a label in step with a clock: each tick works out the time left afresh from the expiry
 * time instead of counting down, so a late or missed tick causes no drift. The text, the spoken
 * name and the colour come from the same number of seconds and therefore agree.
 */
#include "features/account/presentation/pairing_countdown.h"

#include <algorithm>

#include "features/account/presentation/session_screen_parts.h"
#include "l10n/texts.h"
#include "theme/app_theme.h"

namespace brumelo {
namespace {
// The cap shows as "166:39", since two digits are only the minimum width of the minutes.
constexpr int kMaxSeconds = 9999;
constexpr int kWarningBelowSeconds = 30;
}  // namespace

PairingCountdown::PairingCountdown(QDateTime expiresAt, Clock clock, std::chrono::milliseconds tick,
                                   const TickerFactory& tickers, QWidget* parent)
    : QLabel(parent), expiresAt_(std::move(expiresAt)), clock_(std::move(clock)) {
  setObjectName(QStringLiteral("pairingCountdown"));
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignCenter);
  setFont(AppTheme::font(14, QFont::Medium));
  // Drawn once before the ticker starts, so the label has its text and colour at once and not a
  // tick later.
  redraw();
  ticker_ = tickers(tick, [this] { redraw(); });
  ticker_->start();
}

int PairingCountdown::secondsLeft(const QDateTime& now, const QDateTime& expiresAt) {
  // With 29,999 ms left this gives 29, which is already red, and the last 999 ms show as 0. The
  // clamp works on 64 bits before the cast, so a distant expiry cannot overflow the int, and a
  // past one gives 0.
  const qint64 seconds = now.msecsTo(expiresAt) / 1000;
  return static_cast<int>(std::clamp<qint64>(seconds, 0, kMaxSeconds));
}

QString PairingCountdown::format(int seconds) {
  return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QColor PairingCountdown::colorFor(int seconds) {
  return seconds >= kWarningBelowSeconds ? session_colors::kTeal : session_colors::kRed;
}

QString PairingCountdown::spokenText(int seconds, const QWidget* context) {
  const int minutes = seconds / 60;
  const int rest = seconds % 60;
  const QString m = QString::number(minutes);
  const QString s = QString::number(rest);
  if (minutes == 0) {
    return tr3(context, QStringLiteral("남은 시간 ") + s + QStringLiteral("초"),
               QStringLiteral("残り時間 ") + s + QStringLiteral("秒"),
               QStringLiteral("Time left: ") + s + (rest == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds")));
  }
  return tr3(context, QStringLiteral("남은 시간 ") + m + QStringLiteral("분 ") + s + QStringLiteral("초"),
             QStringLiteral("残り時間 ") + m + QStringLiteral("分") + s + QStringLiteral("秒"),
             QStringLiteral("Time left: ") + m + (minutes == 1 ? QStringLiteral(" minute ") : QStringLiteral(" minutes ")) +
                 s + (rest == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds")));
}

void PairingCountdown::redraw() {
  const int seconds = secondsLeft(clock_(), expiresAt_);
  setText(format(seconds));
  setAccessibleName(spokenText(seconds, this));
  const QColor next = colorFor(seconds);
  // The colour starts out invalid, so the first redraw sets it; later ones touch the label's
  // colour only when the time crosses the warning limit.
  if (next != color_) {
    color_ = next;
    setLabelColor(this, color_);
  }
}

}  // namespace brumelo

#include "moc_pairing_countdown.cpp"
