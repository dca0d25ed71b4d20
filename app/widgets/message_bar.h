#pragma once
// A short message at the bottom of a window, above every page, that goes away by itself:
//
//   showMessageBar(this, tr3("저장되었습니다", "保存しました", "Saved"));
//
// One bar per window: a new message replaces the one shown, so a message that two screens give
// for the same event appears once. It stays on the window when the page that asked for it closes.
#include <QString>

class QFrame;
class QWidget;

namespace brumelo {

enum class MessageBarTone { normal, error };

// Shows `text` on `context`'s window for `milliseconds` and answers the bar.
QFrame* showMessageBar(QWidget* context, const QString& text, MessageBarTone tone = MessageBarTone::normal,
                       int milliseconds = 4000);

// The bar shown on `context`'s window, or null.
QFrame* currentMessageBar(const QWidget* context);

}  // namespace brumelo
