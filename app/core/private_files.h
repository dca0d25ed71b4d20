#pragma once
// Owner-only access for the application's own folder and files: the folder holds the ledger,
// the preferences and the saved session, none of which other accounts on the machine may read.
#include <QString>

namespace brumelo {

// Creates `path` (and any missing parent) as a folder only its owner can enter, or makes an
// existing one so; the owner's own rights on an existing one are left as they are. False when it
// cannot.
bool ensurePrivateFolder(const QString& path);

// Takes every access of others away from an existing regular file; the owner keeps its own read
// and write rights as they are (never gains one). True when it is so afterwards or there is no
// such file; folders and other kinds of entry are left alone.
bool makeFilePrivate(const QString& path);

// Creates an empty owner-only file unless `path` already exists. False when it cannot.
bool createPrivateFile(const QString& path);

// Whether this process may create and remove entries in `folder`, checked as the file system
// sees it (the effective and file-system ids, so a read-only folder is read-only for root too
// when the process checks as another account).
bool canWriteIn(const QString& folder);

}  // namespace brumelo
