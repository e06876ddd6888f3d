#pragma once

#include <QString>

// The program log and the language lookup as this library uses them.
namespace remote {

// The text of a language key, else the English default.
QString text(QLatin1String key, QLatin1String englishDefault);

// One line of the program log.
void logLine(const QString &message);

} // namespace remote
