#pragma once
// Waiting for a dialog's answer from a coroutine:
//
//   auto* dialog = new QFileDialog(parent, title);
//   const std::optional<int> result = co_await openAndWait(dialog);
//   if (result == QDialog::Accepted) use(dialog->selectedFiles());   // still alive here
//
// The dialog must not delete itself on close: the wait is resumed by a queued call that dies with
// the dialog, and a deletion queued as the dialog closes would run first, so the wait would never
// end. `openAndWait` deletes the dialog later instead, once the caller has read its answer (the
// deletion waits for the event loop).
#include <QCoroTask>
#include <optional>

class QDialog;

namespace brumelo {

// Opens `dialog` window-modal and answers its result code once it is closed.
QCoro::Task<std::optional<int>> openAndWait(QDialog* dialog);

}  // namespace brumelo
