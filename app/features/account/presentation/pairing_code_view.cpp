/*
 * Builds the pairing view in one constructor, from top to bottom: QR tile, hint, code box,
 * countdown and waiting line. The one code string is shown in three forms: raw in the link behind
 * the QR code, split into two groups for the eye, and spaced out for a screen reader. The view has
 * no setter for the code or its expiry, so a new code needs a new view.
 */
#include "features/account/presentation/pairing_code_view.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "features/account/presentation/pairing_countdown.h"
#include "features/account/presentation/session_screen_parts.h"
#include "features/account/presentation/session_texts.h"
#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/style_role.h"
#include "theme/theme_metrics.h"
#include "widgets/focus_ring.h"
#include "widgets/qr_code_widget.h"

namespace brumelo {
namespace {

// The code in large letters; with the focus it shows the ring.
class PairingCodeLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 protected:
  // The base class draws the text first and the ring goes on top of it; without the focus the
  // label looks like a plain one.
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFocusRing(painter, QRectF(rect()), Metrics::radiusSmall);
  }
};

}  // namespace

QString spokenPairingCode(const QString& code) {
  // Spaces are dropped before the characters are joined, so "ABC 123" and "ABC123" both give "A B
  // C 1 2 3".
  QStringList characters;
  for (const QChar c : code) {
    if (!c.isSpace()) characters << QString(c);
  }
  return characters.join(QLatin1Char(' '));
}

QString formatPairingCode(const QString& code) {
  // The two cuts take three characters each whatever the length, so other lengths must leave here:
  // "ABCD" would come out as "ABC BCD" and "ABCDEFGH" as "ABC FGH".
  if (code.length() != 6) return code;
  return code.left(3) + QLatin1Char(' ') + code.right(3);
}

QString pairingLink(const QString& code) { return QStringLiteral("brumelo://pair?code=") + code; }

PairingCodeView::PairingCodeView(const QString& code, const QDateTime& expiresAt, const PairingCodeLook& look,
                                 const SessionScreenTiming& timing, QWidget* parent)
    : QWidget(parent) {
  // Installing the layout on the view makes it the parent of widgets added below without one, such
  // as the tile, so they are deleted with it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Metrics::spaceM);

  auto* tile = new QFrame;
  tile->setObjectName(QStringLiteral("qrTile"));
  // The QR code sits centred in this fixed square, so its white margin is half the difference of
  // the two sides: a 176 code in a 200 tile leaves 12 all round.
  tile->setFixedSize(look.tileSide, look.tileSide);
  setStyleRole(tile, StyleRole::qrTile);
  auto* tileLayout = new QVBoxLayout(tile);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  auto* qr = new QrCodeWidget(pairingLink(code), look.qrSide);
  qr->setObjectName(QStringLiteral("pairingQrCode"));
  tileLayout->addWidget(qr, 0, Qt::AlignCenter);
  column->addWidget(tile, 0, Qt::AlignHCenter);

  column->addWidget(makeSessionLabel(session_texts::kOrEnterPin(this), Metrics::textSmall, QFont::Normal,
                                     AppColors::of(this).textSecondary()));

  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("pairingCodeBox"));
  setStyleRole(box, StyleRole::pairingCodeBox);
  auto* boxLayout = new QVBoxLayout(box);
  // The letter spacing also follows the last letter: the left margin makes up for it.
  boxLayout->setContentsMargins(28, 12, 20, 12);
  auto* codeLabel = new PairingCodeLabel(formatPairingCode(code), box);
  codeLabel->setTextFormat(Qt::PlainText);
  codeLabel->setAlignment(Qt::AlignCenter);
  codeLabel->setFont(AppTheme::font(look.codePixelSize, QFont::Bold));
  setLabelColor(codeLabel, session_colors::kTeal);
  codeLabel->setObjectName(QStringLiteral("pairingCode"));
  // A label takes no focus by default; this lets Tab and a click reach it, which both the ring and
  // the spoken name depend on.
  codeLabel->setFocusPolicy(Qt::StrongFocus);
  codeLabel->setAccessibleName(session_texts::kPinCode(this) + QStringLiteral(": ") + spokenPairingCode(code));
  codeLabel_ = codeLabel;
  QFont codeFont = codeLabel->font();
  // These 8 pixels are the difference between the box's left margin of 28 and right margin of 20,
  // so change them together. The spacing goes on a copy of the label's font, which keeps the size
  // and weight set above.
  codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
  codeLabel->setFont(codeFont);
  boxLayout->addWidget(codeLabel);
  column->addWidget(box, 0, Qt::AlignHCenter);

  column->addWidget(new PairingCountdown(expiresAt, timing.clock, timing.countdownTick, timing.tickers, this));
  column->addSpacing(Metrics::spaceXs);
  column->addWidget(makeSpinnerLine(session_texts::kWaitingForApproval(this)));
}

}  // namespace brumelo

#include "moc_pairing_code_view.cpp"
#include "pairing_code_view.moc"
