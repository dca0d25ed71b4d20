#pragma once
// The marks drawn on the login gate: the application's icon (a teal rounded square with a white
// "B") and the letters that mark the Google and Kakao sign-in buttons.
#include <QChar>
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace brumelo {

QPixmap appIconMark(int side, int cornerRadius, qreal devicePixelRatio = 1.0);

// A bold `letter` in `color`, centred in a `size` square.
QIcon letterMark(QChar letter, const QColor& color, int size);

}  // namespace brumelo
