#pragma once

#include <QElapsedTimer>
#include <QTimer>

// The longest stall of the main thread while started: the largest lateness of a 1 ms timer.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_sinceTick.isValid())
                m_longestGapMs = qMax(m_longestGapMs, m_sinceTick.nsecsElapsed() / 1e6);
            m_sinceTick.restart();
        });
    }

    void start() { m_timer.start(); }
    // In milliseconds beyond the timer's own interval.
    double longestStallMs() const { return m_longestGapMs - 1; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longestGapMs = 0;
};
