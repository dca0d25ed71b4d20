/*
 * Reduces a drag's URLs to local file paths; null data or no local file gives an empty list.
 */
#include "widgets/dropped_files.h"

#include <QMimeData>
#include <QUrl>

namespace brumelo {

QStringList droppedFilePaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

}  // namespace brumelo
