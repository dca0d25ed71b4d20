#pragma once
// What a page shows when it could not load: an error icon, the message (plain text, centred, in
// the error colour) and one button, "다시 시도" / "再試行" / "Retry" unless named otherwise.
//
//   auto* error = new ErrorView(this);
//   connect(error, &ErrorView::actionRequested, this, [this] { reload(); });
//   error->setMessage(state.message);
#include <QWidget>

class QLabel;
class QPushButton;

namespace brumelo {

class ErrorView : public QWidget {
  Q_OBJECT

 public:
  // `actionText` empty: the retry text of the language in force.
  explicit ErrorView(QWidget* parent, const QString& actionText = {});

  void setMessage(const QString& message);
  QString message() const;
  QLabel* messageLabel() const { return message_; }
  QPushButton* actionButton() const { return action_; }

 signals:
  void actionRequested();

 private:
  QLabel* icon_;
  QLabel* message_;
  QPushButton* action_;
};

}  // namespace brumelo
