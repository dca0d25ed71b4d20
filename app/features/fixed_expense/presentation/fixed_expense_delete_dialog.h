#pragma once
// The confirmation before a fixed expense is deleted: it names the fixed expense and says that the
// expenses it already registered stay as ordinary expenses while future ones go.
#include <QCoroTask>
#include <QDialog>
#include <functional>
#include <optional>

class QPushButton;

namespace brumelo {

// How a screen asks before it deletes; FixedExpenseDeleteDialog::show unless a test answers.
using FixedExpenseDeleteConfirmation = std::function<QCoro::Task<std::optional<bool>>(QWidget* context, QString name)>;

class FixedExpenseDeleteDialog : public QDialog {
  Q_OBJECT

 public:
  FixedExpenseDeleteDialog(const QString& name, QWidget* parent);

  // Opens the dialog over `context`'s window and answers true for Delete, false for Cancel and
  // nothing when it was dismissed otherwise (Esc, the window's close button).
  static QCoro::Task<std::optional<bool>> show(QWidget* context, QString name);

  // The four lines of the question in the language of `context`'s scope.
  static QString message(const QWidget* context, const QString& name);

  QPushButton* deleteButton() const { return delete_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QPushButton* delete_;
  QPushButton* cancel_;
};

}  // namespace brumelo
