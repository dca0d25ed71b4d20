/*
 * Keeps a button in step with the sync state and with whether fixed expenses wait. Two listeners
 * store what they learn in syncing_, failure_ and waiting_, and updateLook derives icon, text,
 * tooltip, size and accessible description from these and extended_. Changing one of them
 * therefore has to be followed by updateLook. A click starts a sync through the view model, and
 * the result comes back through the first listener.
 */
#include "features/main/presentation/sync_button.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QVariantAnimation>

#include "core/async.h"
#include "features/dashboard/presentation/fixed_expense_wait_provider.h"
#include "features/sync/presentation/sync_view_model.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "widgets/accessible_role.h"
#include "widgets/material_icons.h"
#include "widgets/message_bar.h"
#include "widgets/plain_tool_tip.h"

namespace brumelo {
namespace {

constexpr int kSyncIconSize = 18;

// A quarter-open ring turned by `degrees`: the progress indicator in the icon's place.
QIcon spinnerIcon(const QColor& color, double degrees) {
  // Drawn at 36 by 36 pixels with a ratio of 2, so painting below uses coordinates from 0 to 18.
  QPixmap pixmap(kSyncIconSize * 2, kSyncIconSize * 2);
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
  // The ring spans 2 to 16; its pen, 2 wide, reaches 1 to 17 and is not clipped at the pixmap's
  // edge.
  const QRectF ring(2, 2, kSyncIconSize - 4, kSyncIconSize - 4);
  // Qt counts arcs in sixteenths of a degree, counter-clockwise. The minus sign makes the ring
  // turn clockwise: 90 degrees starts at -1440, and the arc spans 4320.
  painter.drawArc(ring, static_cast<int>(-degrees * 16), 270 * 16);
  return QIcon(pixmap);
}

// The sync glyph with a dot in its upper right corner: something waits for a sync.
QIcon syncIconWithDot(const QColor& color, const QColor& dot) {
  const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pixmap = MaterialIcons::instance().pixmap(QStringLiteral("sync"), color, kSyncIconSize, ratio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dot);
  constexpr qreal kDot = 6;
  // The dot covers 12 to 18 across and 0 to 6 down, in the icon's logical units.
  painter.drawEllipse(QRectF(kSyncIconSize - kDot, 0, kDot, kDot));
  return QIcon(pixmap);
}

}  // namespace

SyncButton::SyncButton(ProviderContainer& container, QWidget* parent)
    : QPushButton(parent), container_(container), spinner_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("syncButton"));
  setStyleRole(this, StyleRole::outlinedButton);
  setIconSize(QSize(kSyncIconSize, kSyncIconSize));
  setCursor(Qt::PointingHandCursor);
  spinner_->setStartValue(0.0);
  // 0 and 360 draw the same ring, so each 900 ms loop joins the next without a jump.
  spinner_->setEndValue(360.0);
  spinner_->setDuration(900);
  spinner_->setLoopCount(-1);
  connect(spinner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    setIcon(spinnerIcon(AppTheme::active().colorScheme().primary, value.toDouble()));
  });
  connect(this, &QPushButton::clicked, this, [this] {
    // A run in progress is not started a second time.
    if (syncing_) return;
    runGuarded(container_.read(syncViewModelProvider.notifier).syncNow());
  });
  container_
      .listen(syncViewModelProvider,
              [this](const SyncUiState*, const SyncUiState& state) {
                const auto* error = std::get_if<sync_state::Error>(&state);
                // Comes before showState, whose updateLook puts the stored failure into the
                // tooltip. A state other than Error passes an empty sentence and so clears the old
                // failure.
                showFailure(error ? failureSentence(*error, this) : QString());
                showState(std::holds_alternative<sync_state::Syncing>(state));
              })
      .bindTo(this);
  container_
      .listen(
          fixedExpensesWaitProvider,
          [this](const bool*, const bool& waiting) {
            waiting_ = waiting;
            updateLook();
          },
          true)
      .bindTo(this);
  // Sets the first look from the state as it is now, including the disabled button and running
  // spinner when a sync is already under way.
  showState(std::holds_alternative<sync_state::Syncing>(container_.read(syncViewModelProvider)));
}

void SyncButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  // Composes the notes again, since the waiting sentence is fetched on each call; failure_ is
  // stored text and stays as it was.
  if (event->type() == QEvent::LanguageChange) updateLook();
}

void SyncButton::setExtended(bool extended) {
  extended_ = extended;
  updateLook();
}

// The button is enabled or disabled before updateLook, which picks the icon colour by isEnabled().
void SyncButton::showState(bool syncing) {
  syncing_ = syncing;
  setEnabled(!syncing);
  if (syncing) {
    spinner_->start();
  } else {
    spinner_->stop();
  }
  updateLook();
}

void SyncButton::showFailure(const QString& sentence) {
  failure_ = sentence;  // shown by the next look, with the state that comes with it
  // The bar goes after 8 seconds, while failure_ stays in the tooltip until a later state replaces
  // it.
  if (!sentence.isEmpty()) MessageBar::show(this, sentence, MessageBar::Kind::failure, std::chrono::seconds(8));
}

void SyncButton::updateLook() {
  const QColor color = isEnabled() ? AppTheme::active().colorScheme().primary
                                   : palette().color(QPalette::Disabled, QPalette::ButtonText);
  if (syncing_) {
    // Takes the spinner's current angle, so a redraw during a sync does not throw the ring back to
    // its start.
    setIcon(spinnerIcon(color, spinner_->currentValue().toDouble()));
  } else {
    setIcon(waiting_ ? syncIconWithDot(color, AppColors::of(this).tipText())
                     : MaterialIcons::instance().icon(QStringLiteral("sync"), color, kSyncIconSize));
  }
  // What the tooltip and a reader add to the name: the last failure, and what waits for a sync.
  QStringList notes;
  if (!failure_.isEmpty()) notes << failure_;
  if (waiting_) notes << fixedExpensesWaitSentence(this);
  const QString note = notes.join(QLatin1Char('\n'));
  const QString label = syncing_ ? QStringLiteral("동기화 중...") : QStringLiteral("동기화");
  // Named as it reads when extended, also while it shows only its icon.
  setReaderName(this, label);
  if (extended_) {
    setText(label);
    setPlainToolTip(this, note);
    setMinimumSize(160, 38);
    // Lifts the maximum that setFixedSize set in the compact form; otherwise the button could not
    // grow beyond 44.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    setText(QString());
    // The icon alone does not name the button, so the tooltip leads with the name and puts the
    // notes on the lines below it.
    setPlainToolTip(this, note.isEmpty() ? QStringLiteral("동기화") : QStringLiteral("동기화") + QLatin1Char('\n') + note);
    setMinimumSize(0, 0);
    setFixedSize(44, 44);
  }
  // The name says the rest of the tooltip: a reader hears the notes alone as the description.
  setAccessibleDescription(note);
}

}  // namespace brumelo

#include "moc_sync_button.cpp"
