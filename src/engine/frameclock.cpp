#include "frameclock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The share of the distance between a raw time and the grid that the grid follows per frame.
constexpr double kFollow = 1.0 / 16;

} // namespace

FrameClock::FrameClock(double periodTicks)
    : m_period(std::max(periodTicks, 1.0))
{ }

void FrameClock::setPeriod(double periodTicks)
{
    m_period = std::max(periodTicks, 1.0);
}

void FrameClock::start(qint64 ticks)
{
    m_last = double(ticks);
    m_phased = false;
}

qint64 FrameClock::present(qint64 ticks)
{
    const double raw = double(ticks);
    if (!m_phased) {
        m_phased = true;
        m_last = std::max(raw, m_last);
        return lastFrame();
    }
    const double periods = std::max(0.0, std::round((raw - m_last) / m_period));
    if (periods > 0) {
        const double onGrid = m_last + periods * m_period;
        m_last = std::max(m_last, onGrid + (raw - onGrid) * kFollow);
    }
    return lastFrame();
}

qint64 FrameClock::lastFrame() const
{
    return qint64(std::llround(m_last));
}

qint64 FrameClock::nextFrame() const
{
    return qint64(std::llround(m_last + m_period));
}

} // namespace engine
