#pragma once

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace panel {

// Waits for a local engine the studio has just started until it listens: until the engine
// announces that its command server listens, or its command port takes a connection, whichever
// comes first, at most kLimitMs. The event loop runs meanwhile, so the window stays usable and a
// box that is open holds nothing up. Main thread.
class EngineStartWait : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLimitMs = 10000;
    static constexpr int kProbeIntervalMs = 100;

    // LimitMs: how long a wait may last.
    explicit EngineStartWait(QObject *parent = nullptr, int limitMs = kLimitMs);

    // Starts waiting for the engine on 127.0.0.1:Port; a wait under way starts over.
    void start(quint16 port);
    // Ends a wait under way without finished.
    void cancel();
    bool waiting() const { return m_waiting; }
    quint16 port() const { return m_port; }
    // The engine announced that its command server listens.
    void engineListening();

Q_SIGNALS:
    // The wait is over: Listening is false when the time ran out.
    void finished(bool listening);

private:
    void probe();
    void finish(bool listening);

    QTcpSocket m_probe;
    QTimer m_retry;
    QTimer m_limit;
    quint16 m_port = 0;
    bool m_waiting = false;
};

} // namespace panel
