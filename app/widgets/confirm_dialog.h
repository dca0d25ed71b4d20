#pragma once
// A question with two buttons, the confirming one in the destructive red: answers true or false
// by the button pressed, or nothing when the dialog is closed another way.
//
//   std::optional<bool> yes = co_await ConfirmDialog::ask(this, {title, message, cancel, remove});
#include <QCoroTask>
#include <QString>
#include <optional>

#include "widgets/entry_dialog.h"

namespace brumelo {

struct ConfirmRequest {
  QString title;
  QString message;
  QString cancelText;
  QString confirmText;
};

// The question before one expense is deleted, in the language of `context`.
ConfirmRequest deleteExpenseRequest(const QWidget* context);

// An in-window dialog over `context`'s window; Cancel is the default and has the focus as it opens.
class ConfirmDialog : public EntryDialog {
  Q_OBJECT

 public:
  // How the confirming button stands out: a red fill, or red text beside a text Cancel.
  enum class Confirm { filled, text };

  ConfirmDialog(const ConfirmRequest& request, QWidget* context, Confirm confirm = Confirm::filled);

  static QCoro::Task<std::optional<bool>> ask(QWidget* context, ConfirmRequest request);

  // The button pressed: true to confirm, false for Cancel, nothing before either.
  std::optional<bool> answer() const { return answer_; }

 private:
  std::optional<bool> answer_;
};

}  // namespace brumelo
