#pragma once
// One line per event on standard error, the component tag first ("[DB] ...", "[Desktop] ...").
// Tests may install a sink to read what was logged.
#include <QString>
#include <functional>

namespace brumelo {

void logLine(const QString& line);

using LogSink = std::function<void(const QString&)>;
// Installs a sink that receives every line besides standard error; returns the previous one.
LogSink setLogSink(LogSink sink);

}  // namespace brumelo
