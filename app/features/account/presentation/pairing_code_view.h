#pragma once
// A pairing code as the login gate and the activation overlay show it: the QR code of the
// pairing link on a white tile, the code in large letters, its countdown, and the line saying
// that the mobile app's approval is awaited.
#include <QDateTime>
#include <QString>
#include <QWidget>

#include "features/account/presentation/session_screen_timing.h"

namespace brumelo {

// A six-character code as "ABC DEF"; any other length unchanged.
QString formatPairingCode(const QString& code);

// What a screen reader says for a code: its characters one by one, "A B C 1 2 3".
QString spokenPairingCode(const QString& code);

// The text of the pairing QR code: "brumelo://pair?code=" and the code as issued.
QString pairingLink(const QString& code);

struct PairingCodeLook {
  int qrSide;         // the QR code's square
  int tileSide;       // the white tile around it
  int codePixelSize;  // the code's letters
};

class PairingCodeView : public QWidget {
  Q_OBJECT

 public:
  PairingCodeView(const QString& code, const QDateTime& expiresAt, const PairingCodeLook& look,
                  const SessionScreenTiming& timing, QWidget* parent = nullptr);

  // The code's label: a Tab stop named by the code read character by character, where the focus
  // goes when the code appears so that a screen reader says it.
  QWidget* codeLabel() const { return codeLabel_; }

 private:
  QWidget* codeLabel_ = nullptr;
};

}  // namespace brumelo
