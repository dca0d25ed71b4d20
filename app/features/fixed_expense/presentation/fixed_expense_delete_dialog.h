#pragma once
// The confirmation before a fixed expense is deleted: it names the fixed expense and says that the
// expenses it already registered stay as ordinary expenses while future ones go. It is the
// in-window confirm dialog with Delete as red text beside Cancel, the default.
#include <QCoroTask>
#include <functional>
#include <optional>

#include "widgets/confirm_dialog.h"

namespace brumelo {

// How a screen asks before it deletes; FixedExpenseDeleteDialog::show unless a test answers.
using FixedExpenseDeleteConfirmation = std::function<QCoro::Task<std::optional<bool>>(QWidget* context, QString name)>;

struct FixedExpenseDeleteDialog {
  // Opens the dialog over `context`'s window and answers true for Delete, false for Cancel and
  // nothing when it was dismissed otherwise (Esc, a click beside it).
  static QCoro::Task<std::optional<bool>> show(QWidget* context, QString name);

  // The dialog, not yet open (to render it).
  static ConfirmDialog* make(QWidget* context, const QString& name);

  // The title, the four lines of the question and the buttons in the language of `context`'s scope.
  static ConfirmRequest request(const QWidget* context, const QString& name);
  static QString message(const QWidget* context, const QString& name);
};

}  // namespace brumelo
