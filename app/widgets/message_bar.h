#pragma once
// The message bar: a short outcome told at the bottom of a screen, over its content, for a few
// seconds. A new message replaces the one shown.
//
//   MessageBar::show(this, tr3("저장했습니다", "保存しました", "Saved"));
#include <QFrame>
#include <chrono>

class QLabel;
class QTimer;

namespace brumelo {

class MessageBar : public QFrame {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kShowDuration{4000};

  // Shows `text` over the bottom of `host` (the bar is a child of `host`).
  static MessageBar* show(QWidget* host, const QString& text);
  // The bar that `host` shows, if any.
  static MessageBar* of(const QWidget* host);

  QString text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit MessageBar(QWidget* host);
  void place();

  QLabel* label_;
  QTimer* timer_;
};

}  // namespace brumelo
