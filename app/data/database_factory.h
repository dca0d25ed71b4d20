#pragma once
// One open connection per file path for the whole process. The first open of a path decides the
// schema version and the create step; later opens of that path get the same connection.
#include <QString>
#include <functional>
#include <memory>

#include "data/database.h"

namespace brumelo {

using CreateStep = std::function<void(Database&)>;
// Brings a file written at revision `from` (1 or more, below the program's) up to date.
using UpgradeStep = std::function<void(Database&, int from)>;

// Start-up step before anything touches the database: loads SQLite (one in-memory database
// opened and closed) and logs "[DB] Desktop database factory initialized …". Database calls are
// synchronous on the calling thread. Throws DatabaseException when SQLite cannot be used.
void initDatabaseFactory();

// Opens `path` (or returns the connection already open for it). The user version counts the
// schema's numbered revisions. A new file (user version 0) runs `onCreate`, a file at an older
// revision runs `onUpgrade` (when given), each inside one exclusive transaction that also sets the
// user version to `version`. A file at a newer revision than `version` was written by a newer
// program: it is refused before anything is written to it. A failure closes the connection and
// throws, with the path in the message. The file and its journals are readable by their owner only. A file
// that is not a database, or is shorter than its header says, fails at the first read of its
// header, before anything is written to it.
std::shared_ptr<Database> openSharedDatabase(const QString& path, int version, const CreateStep& onCreate,
                                             const UpgradeStep& onUpgrade = {});

// Forgets every shared connection, which closes those nobody else holds (the program before it lets
// its data folder go; tests, which start each case with a fresh file). One still held elsewhere is
// logged.
void closeSharedDatabases();

}  // namespace brumelo
