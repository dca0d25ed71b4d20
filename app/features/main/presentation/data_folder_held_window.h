#pragma once
// What a start says when its data folder is locked by a program that did not answer its knock, or
// that is still closing when the start stops waiting for it: one sentence in the interface
// language (a folder that cannot be written, so the lock another run left cannot be taken over;
// another program that holds the folder and hangs; or one whose close still waits for its work),
// the folder, and a button to close. The program then leaves without touching the folder.
#include <QString>

class QMessageBox;
class QWidget;

namespace brumelo {

enum class DataFolderHeld {
  // The holder does not answer.
  unanswered,
  // This process may not write in the folder, so a lock left behind cannot be taken over.
  readOnly,
  // The holder said it is closing and still holds the folder.
  stillClosing,
};

QMessageBox* makeDataFolderHeldWindow(const QString& folder, DataFolderHeld why, QWidget* parent = nullptr);

}  // namespace brumelo
