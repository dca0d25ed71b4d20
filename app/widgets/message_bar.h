#pragma once
// A short message at the bottom of the window, over whatever page is shown. It hangs on the
// window, not on the page that showed it, so a page may show it and close at once. A new message
// replaces the one shown; each goes away by itself after its duration. It is an alert to
// assistive technology: a screen reader speaks it as it appears, wherever the focus is.
//
//   MessageBar::show(this, tr3("지출이 저장되었습니다", ...), MessageBar::Kind::success);
#include <QFrame>
#include <chrono>

class QLabel;

namespace brumelo {

class MessageBar : public QFrame {
  Q_OBJECT

 public:
  enum class Kind { plain, success, failure };
  static constexpr std::chrono::milliseconds kDuration{4000};

  // Shows `text` (plain text) on the window of `anywhere`.
  static MessageBar* show(QWidget* anywhere, const QString& text, Kind kind = Kind::plain,
                          std::chrono::milliseconds duration = kDuration);
  // The message shown on the window of `anywhere`, or null.
  static MessageBar* current(QWidget* anywhere);

  QString text() const;
  Kind kind() const { return kind_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MessageBar(QWidget* window, const QString& text, Kind kind);
  void place();

  QLabel* label_ = nullptr;
  Kind kind_;
};

}  // namespace brumelo
