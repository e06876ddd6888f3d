#pragma once

#include "frameclock.h"
#include "motionclock.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QOpenGLWidget;

namespace engine {

// Paces a run: one tick per presented frame while started, none while stopped (nothing spins
// while the text stands or moves). Each tick carries the frame's time on the display's frame
// grid (FrameClock), read from the motion clock when the frame was presented, so that the motion
// advances by the time between presented frames and not by the time between timer events.
//
// With a pacer widget shown, every swapped frame ticks, and the next frame is asked for by a
// precise timer ahead of the next grid time by as long as the last one took from being asked for
// to its swap: where the display paces swaps (swap interval 1) each frame is then swapped at the
// next refresh, and where it does not (Xvfb, some drivers) frames still come at the display's
// rate instead of as fast as they can be drawn. Without a pacer, or while no frame is swapped
// (a hidden window), the timer ticks at the grid times. Main thread.
class FrameTicker : public QObject
{
    Q_OBJECT

public:
    explicit FrameTicker(QObject *parent = nullptr);

    // nullptr: the timer alone paces.
    void setPacer(QOpenGLWidget *widget);
    // The clock frames are timed on; by default the system's monotonic clock. The motion hands
    // in its own.
    void setClock(const MotionClock *clock);
    // The display's refresh period in motion-clock ticks; by default the primary screen's.
    void setFramePeriod(double ticks);
    double framePeriod() const { return m_frames.period(); }
    // The period in whole milliseconds (rounded down, at least 1).
    void setInterval(int milliseconds);
    int interval() const;

    // A run begins; its frames are timed from the clock reading `originTicks`.
    void start(qint64 originTicks);
    // Starts with the clock's current reading as the origin.
    void start();
    void stop();
    bool isActive() const { return m_active; }

    // A frame was presented: connected to the pacer's frameSwapped; tests call it to present
    // frames on a clock of their own.
    void framePresented();

Q_SIGNALS:
    // The presented frame's time on the frame grid, in motion-clock ticks.
    void tick(qint64 frameTicks);

private:
    enum class TimerUse { Tick, AskFrame };

    bool pacerShown() const;
    void askFrame();
    void armTimer(qint64 atTicks, TimerUse use);
    void timeout();

    ElapsedMotionClock m_ownClock;
    const MotionClock *m_clock = &m_ownClock;
    FrameClock m_frames;
    QTimer m_timer;
    TimerUse m_timerUse = TimerUse::Tick;
    QPointer<QOpenGLWidget> m_pacer;
    QMetaObject::Connection m_swapConnection;
    bool m_active = false;
    qint64 m_asked = 0; // raw time the last frame was asked for
    qint64 m_latency = 0; // from asking for a frame to its swap
};

} // namespace engine
