#pragma once
// A question with two buttons, the confirming one in the destructive red: answers true or false
// by the button pressed, or nothing when the dialog is closed another way.
//
//   std::optional<bool> yes = co_await ConfirmDialog::ask(this, {title, message, cancel, remove});
#include <QCoroTask>
#include <QDialog>
#include <QString>
#include <optional>

namespace brumelo {

struct ConfirmRequest {
  QString title;
  QString message;
  QString cancelText;
  QString confirmText;
};

class ConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  ConfirmDialog(const ConfirmRequest& request, QWidget* parent = nullptr);

  static QCoro::Task<std::optional<bool>> ask(QWidget* parent, ConfirmRequest request);

 private:
  std::optional<bool> answer_;
};

}  // namespace brumelo
