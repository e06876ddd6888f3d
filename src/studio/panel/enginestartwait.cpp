/*
 * Finds out when the engine is ready by trying its port repeatedly. A successful connection,
 * engineListening or the limit timer leads to finish, which stops everything and emits the result
 * once.
 */
#include "enginestartwait.h"

#include <QHostAddress>

namespace panel {

EngineStartWait::EngineStartWait(QObject *parent, int limitMs)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kProbeIntervalMs);
    m_limit.setSingleShot(true);
    m_limit.setInterval(limitMs);
    connect(&m_retry, &QTimer::timeout, this, &EngineStartWait::probe);
    connect(&m_limit, &QTimer::timeout, this, [this] { finish(false); });
    connect(&m_probe, &QTcpSocket::connected, this, [this] { finish(true); });
    // Refused while nothing listens yet (or any other failure): the next probe a moment later.
    connect(&m_probe, &QTcpSocket::errorOccurred, this, [this] {
        // An error reported after the wait has ended must not start the probes again.
        if (m_waiting)
            m_retry.start();
    });
}

void EngineStartWait::start(quint16 port)
{
    cancel();
    m_port = port;
    m_waiting = true;
    m_limit.start();
    probe();
}

void EngineStartWait::cancel()
{
    m_waiting = false;
    m_retry.stop();
    m_limit.stop();
    m_probe.abort();
}

void EngineStartWait::engineListening()
{
    if (m_waiting)
        finish(true);
}

void EngineStartWait::probe()
{
    // The socket is reused, and connectToHost needs it unconnected.
    m_probe.abort();
    m_probe.connectToHost(QHostAddress(QHostAddress::LocalHost), m_port);
}

void EngineStartWait::finish(bool listening)
{
    // Cancelling comes before the signal, so a slot may call start at once without its new wait
    // being stopped here.
    cancel();
    Q_EMIT finished(listening);
}

} // namespace panel
