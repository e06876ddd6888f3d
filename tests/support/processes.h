#pragma once

#include <QByteArray>
#include <QList>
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

} // namespace testsupport
