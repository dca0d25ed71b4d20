#pragma once
// The application-support folder: Qt's application-data location (so XDG_DATA_HOME moves it),
// created with its parents on first use, open to its owner only (an existing one is tightened).
#include <QString>

namespace brumelo {

// The folder's absolute path; throws AppException when it cannot be created.
QString applicationSupportDirectory();

// A path inside the application-support folder.
QString applicationSupportPath(const QString& fileName);

}  // namespace brumelo
