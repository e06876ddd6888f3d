#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace engine {

// The clock the motion reads: a monotonic count of 100-nanosecond ticks. Tests hand in their own.
class MotionClock
{
public:
    virtual ~MotionClock() = default;
    virtual qint64 ticks() const = 0;
};

// The system's monotonic clock, counted from the object's creation.
class ElapsedMotionClock final : public MotionClock
{
public:
    ElapsedMotionClock() { m_timer.start(); }
    qint64 ticks() const override { return m_timer.nsecsElapsed() / 100; }

private:
    QElapsedTimer m_timer;
};

} // namespace engine
