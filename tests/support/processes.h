#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <sys/types.h>

namespace testsupport {

// A name no other test run uses: the prefix and a fresh UUID.
QString uniqueName(const char *prefix);

// A loopback port that was free a moment ago; 0 when none could be had.
int freeLoopbackPort();

// The processes, other than this one, whose environment holds entry ("NAME=value"): how a test
// finds the engine it started through the studio.
QList<pid_t> processesWith(const QByteArray &entry);

// The environment of a program a test starts: the system's, with the Qt platform, the program's
// data folder (QUILLON_DATA_DIR), a cache folder of its own (XDG_CACHE_HOME) and no leak report
// from the address sanitizer; display, when given, is the X display it shows on.
QProcessEnvironment programEnvironment(const QString &platform, const QString &dataDir,
                                       const QString &cacheDir, const char *display = nullptr);

} // namespace testsupport
