#pragma once

#include <QObject>

#include <functional>

namespace tessaris {

// Runs Action on the main thread when the process gets SIGTERM or SIGINT (the signal handler only
// writes a byte to a socket pair; a notifier owned by Context reads it), so a program closes its
// window as the user would. Once per process; main thread.
void onTerminationSignal(QObject *context, std::function<void()> action);

} // namespace tessaris
