#pragma once
// The one way to wait for a dialog's answer from a coroutine, for a QDialog window and for the
// in-window EntryDialog alike:
//
//   auto* dialog = new QFileDialog(parent, title);
//   const std::optional<int> result = co_await openAndWait(dialog);
//   if (result == QDialog::Accepted) use(dialog->selectedFiles());   // still alive here
//
// The wait is resumed from the event loop once the dialog has closed, so the dialog must not delete
// itself on close: `openAndWait` deletes it later instead, once the caller has read its answer (the
// deletion waits for the event loop). A dialog that would let itself go once closed asks
// `isAwaitedDialog` first. A dialog destroyed before the wait has read it (its screen closed under
// it) answers nothing, so the caller checks that its own widget still lives before touching it:
//
//   QPointer<Screen> self(this);
//   const auto answer = co_await openAndWait(dialog);
//   if (!self || answer != QDialog::Accepted) co_return;
#include <QCoroTask>
#include <optional>

class QDialog;

namespace brumelo {

// Opens `dialog` window-modal (unless it is open already) and answers its result code once it is
// closed.
QCoro::Task<std::optional<int>> openAndWait(QDialog* dialog);

// Whether `openAndWait` waits for `dialog`, so the dialog must leave its deletion to the wait.
bool isAwaitedDialog(const QDialog* dialog);

}  // namespace brumelo
