#pragma once
// The files of a drag from the file manager.
#include <QStringList>

class QMimeData;

namespace brumelo {

// The local file paths of a drag's data, in order.
QStringList droppedFilePaths(const QMimeData* data);

}  // namespace brumelo
