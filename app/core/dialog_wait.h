#pragma once
// The one way to wait for a dialog's answer from a coroutine, for a QDialog window and for the
// in-window EntryDialog alike:
//
//   auto* dialog = new QFileDialog(parent, title);
//   const std::optional<int> result = co_await openAndWait(dialog);
//   if (result == QDialog::Accepted) use(dialog->selectedFiles());   // still alive here
//
// The dialog must not delete itself on close: the wait is resumed by a queued call that dies with
// the dialog, and a deletion queued as the dialog closes would run first, so the wait would never
// end. `openAndWait` deletes the dialog later instead, once the caller has read its answer (the
// deletion waits for the event loop). A dialog that would let itself go once closed asks
// `isAwaitedDialog` first. The answer is nothing when the dialog was deleted before it closed.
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
