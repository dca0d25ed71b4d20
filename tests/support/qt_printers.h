#pragma once
// Prints Qt's strings as text in a failed expectation's message, not as the bytes of each
// character (gtest finds these by the argument's namespace).
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
