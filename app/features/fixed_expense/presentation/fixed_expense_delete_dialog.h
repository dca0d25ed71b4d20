#pragma once
// The confirmation before a fixed expense is deleted: it names the fixed expense and says that the
// expenses it already registered stay as ordinary expenses while future ones go. An in-window
// dialog whose Cancel is the default, so Enter as it opens deletes nothing.
#include <QCoroTask>
#include <functional>
#include <optional>

#include "widgets/entry_dialog.h"

class QPushButton;

namespace brumelo {

// How a screen asks before it deletes; FixedExpenseDeleteDialog::show unless a test answers.
using FixedExpenseDeleteConfirmation = std::function<QCoro::Task<std::optional<bool>>(QWidget* context, QString name)>;

class FixedExpenseDeleteDialog : public EntryDialog {
  Q_OBJECT

 public:
  FixedExpenseDeleteDialog(const QString& name, QWidget* context);

  // Opens the dialog over `context`'s window and answers true for Delete, false for Cancel and
  // nothing when it was dismissed otherwise (Esc, a click beside it).
  static QCoro::Task<std::optional<bool>> show(QWidget* context, QString name);

  // The four lines of the question in the language of `context`'s scope.
  static QString message(const QWidget* context, const QString& name);

  QPushButton* deleteButton() const { return delete_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The button pressed: true for Delete, false for Cancel, nothing before either.
  std::optional<bool> answer() const { return answer_; }

 private:
  QPushButton* delete_;
  QPushButton* cancel_;
  std::optional<bool> answer_;
};

}  // namespace brumelo
