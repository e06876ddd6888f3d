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

// This process's memory in bytes from a line of /proc/self/status: "VmRSS" (resident now) or
// "VmHWM" (the peak since resetPeakMemory); -1 when it cannot be read.
qint64 processMemory(const char *key);
// The peak resident size starts again from the present one.
void resetPeakMemory();

// What the studio may hold above its idle size while a hostile peer sends (512 MB).
// AddressSanitizer keeps freed memory in quarantine (256 MiB by default) before it uses it
// again, so a sanitized build is allowed that much more.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr qint64 kHostileMemoryBound = (512LL + 256) * 1024 * 1024;
#else
inline constexpr qint64 kHostileMemoryBound = 512LL * 1024 * 1024;
#endif

} // namespace testsupport
