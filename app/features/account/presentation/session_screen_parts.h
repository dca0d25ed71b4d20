#pragma once
// Building blocks of the session screens (login gate, activation overlay, session timer): their
// fixed colours, plain-text labels, status icons, the Connect PC button and the spinner line.
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

#include "widgets/plain_label.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace brumelo {

namespace session_colors {
inline const QColor kTeal = QColor::fromRgba(0xFF00B4B4);
inline const QColor kRed = QColor::fromRgba(0xFFEF4444);
inline const QColor kGreen = QColor::fromRgba(0xFF22C55E);
inline const QColor kAmber = QColor::fromRgba(0xFFF59E0B);
}  // namespace session_colors

// A centred, word-wrapped plain-text label in the application font; an invalid colour keeps the
// theme's text colour.
QLabel* makeSessionLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal,
                         const QColor& color = QColor());

QLabel* makeSessionIcon(const QString& iconName, const QColor& color, int size);

// Takes a view off the screen. It may hold the sender of the click being handled, so it is
// deleted on the next turn of the event loop, or with `owner` if that goes first.
void discardView(QWidget* view, QObject* owner);

// Lays `screen` out as a page of the account settings: an app bar with a back arrow (Esc too)
// over a scrolling body whose column, at most `maxWidth` wide and centred, it returns; items stack
// from the top.
QVBoxLayout* addCentredPage(QWidget* screen, const QString& title, std::function<void()> onBack, int maxWidth,
                            int topMargin);

// A widget with a column layout of no margins; `widget` receives it.
QVBoxLayout* newSessionColumn(QWidget*& widget, int spacing, QWidget* parent = nullptr);

// "Authenticate from your mobile app" at `headingSize` over where to enter the code.
void addAuthenticateTexts(QVBoxLayout* column, int headingSize, QFont::Weight headingWeight, const QWidget* context);

// The sign-in buttons of the login gate and the account screen, a touch target high: Google
// outlined with its blue mark (object name googleButton), Kakao in its yellow with its dark mark
// (kakaoButton). Enter presses them, as a click does.
QPushButton* makeGoogleSignInButton(const QWidget* context);
QPushButton* makeKakaoSignInButton(const QWidget* context);

// Teal with white text, at least 280 by 52, with a QR-code icon.
QPushButton* makeConnectPcButton(const QString& text);

// A small spinner beside a secondary-coloured line, centred.
QWidget* makeSpinnerLine(const QString& text);

}  // namespace brumelo
