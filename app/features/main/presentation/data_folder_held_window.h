#pragma once
// What a start says when its data folder is locked by a program that did not answer its knock:
// one sentence in the interface language (a folder that cannot be written, so the lock another
// run left cannot be taken over; or another program that holds the folder and hangs), the folder,
// and a button to close. The program then leaves without touching the folder.
#include <QString>

class QMessageBox;
class QWidget;

namespace brumelo {

// `folderWritable`: whether this process may write in `folder` (false: the read-only sentence).
QMessageBox* makeDataFolderHeldWindow(const QString& folder, bool folderWritable, QWidget* parent = nullptr);

}  // namespace brumelo
