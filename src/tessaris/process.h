#pragma once

#include <QString>
#include <QStringList>

// Starts Program with Arguments as a new process, never through a shell, so an argument can never
// change what runs. Without Wait the result is whether the process started. With Wait the caller
// blocks up to TimeoutMs milliseconds (-1: without limit) for the process to end; the result is
// true only when it ended in time with exit code 0; when the time runs out the process is killed
// and the result is false. Never throws; any thread.
bool RunProcess(const QString &Program, const QStringList &Arguments, int TimeoutMs, bool Wait);
