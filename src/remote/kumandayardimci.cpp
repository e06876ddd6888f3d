/*
 * Answers each text lookup with its English default, ignoring the key, and logs messages as
 * unquoted Qt warnings.
 */
#include "kumandayardimci.h"

#include <QLoggingCategory>

namespace remote {

Q_LOGGING_CATEGORY(remoteLog, "quillon.remote")

QString text(QLatin1String, QLatin1String englishDefault)
{
    return englishDefault;
}

void logLine(const QString &message)
{
    qCWarning(remoteLog).noquote() << message;
}

} // namespace remote
