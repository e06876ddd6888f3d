/*
 * Turns a signal into an ordinary event-loop callback: the handler writes to one end of a socket
 * pair and a notifier on the other end runs the action.
 */
#include "termination.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace tessaris {

namespace {

int g_signalSockets[2] = {-1, -1};

extern "C" void signalArrived(int)
{
    // Few functions may be called inside a signal handler; write is one of them.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

} // namespace

void onTerminationSignal(QObject *context, std::function<void()> action)
{
    // The sockets and notifier come before the handlers, so an arriving signal finds them ready.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [action = std::move(action)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalSockets[1], &byte, 1);
        action();
    });
    struct sigaction handler = {};
    handler.sa_handler = signalArrived;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &handler, nullptr);
    sigaction(SIGINT, &handler, nullptr);
}

} // namespace tessaris
