#pragma once
// Every line goes through its component's logging category (log_categories.h) and comes out on
// standard error as the bare text, the component tag first ("[DB] ...", "[Desktop] ..."), with no
// Qt message pattern around it. A category switched off by QT_LOGGING_RULES writes nothing.
// Tests may install a sink to read what was logged.
#include <QString>
#include <functional>

class QLoggingCategory;

namespace brumelo {

void logLine(const QLoggingCategory& category, const QString& line);
// A failure: the same line, at warning level (shown even where informational lines are off).
void logWarning(const QLoggingCategory& category, const QString& line);

// Routes the messages of the "brumelo.*" categories (qCInfo(lcDb) included) to standard error
// and the sink; every other message goes on to the handler that was in place. Runs by itself when
// the application object is made and on the first logLine; calling it again does nothing.
void installLogHandler();

using LogSink = std::function<void(const QString&)>;
// Installs a sink that receives every line besides standard error; returns the previous one.
LogSink setLogSink(LogSink sink);

}  // namespace brumelo
