#include "frameticker.h"

#include "scrollmath.h"

#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

double RefreshPeriod()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    return double(kTicksPerSecond) / (rate >= 1.0 ? rate : 60.0);
}

constexpr qint64 kTicksPerMs = kTicksPerSecond / 1000;

} // namespace

FrameTicker::FrameTicker(QObject *parent)
    : QObject(parent)
    , m_frames(RefreshPeriod())
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::timeout);
}

void FrameTicker::setPacer(QOpenGLWidget *widget)
{
    disconnect(m_swapConnection);
    m_pacer = widget;
    if (widget != nullptr)
        m_swapConnection
            = connect(widget, &QOpenGLWidget::frameSwapped, this, &FrameTicker::framePresented);
}

void FrameTicker::setClock(const MotionClock *clock)
{
    m_clock = clock != nullptr ? clock : &m_ownClock;
}

void FrameTicker::setFramePeriod(double ticks)
{
    m_frames.setPeriod(ticks);
}

void FrameTicker::setInterval(int milliseconds)
{
    m_frames.setPeriod(double(std::max(1, milliseconds)) * kTicksPerMs);
}

int FrameTicker::interval() const
{
    return std::max(1, int(std::floor(m_frames.period() / kTicksPerMs)));
}

void FrameTicker::start()
{
    start(m_clock->ticks());
}

void FrameTicker::start(qint64 originTicks)
{
    if (m_active)
        return;
    m_active = true;
    m_frames.start(originTicks);
    m_latency = 0;
    if (pacerShown())
        askFrame();
    else
        armTimer(m_frames.nextFrame(), TimerUse::Tick);
}

void FrameTicker::stop()
{
    m_active = false;
    m_timer.stop();
}

bool FrameTicker::pacerShown() const
{
    return m_pacer != nullptr && m_pacer->isVisible();
}

// Asks the pacer for a frame; should none be swapped within two periods (the window hidden or
// not exposed), the timer ticks instead.
void FrameTicker::askFrame()
{
    m_asked = m_clock->ticks();
    m_pacer->update();
    armTimer(m_asked + qint64(2 * m_frames.period()), TimerUse::Tick);
}

void FrameTicker::armTimer(qint64 atTicks, TimerUse use)
{
    m_timerUse = use;
    const qint64 wait = atTicks - m_clock->ticks();
    m_timer.start(int(std::clamp<qint64>((wait + kTicksPerMs / 2) / kTicksPerMs, 0, 1000)));
}

void FrameTicker::framePresented()
{
    if (!m_active)
        return;
    const qint64 now = m_clock->ticks();
    Q_EMIT tick(m_frames.present(now));
    if (!m_active || !pacerShown())
        return;
    // The next frame is asked for as long before its grid time as this one took from being
    // asked for to its swap (drawing it, and waiting for the refresh where the display paces
    // swaps), so that it is swapped at the next refresh and not sooner.
    m_latency = std::clamp<qint64>(now - m_asked, 0, qint64(m_frames.period() / 2));
    armTimer(m_frames.nextFrame() - m_latency, TimerUse::AskFrame);
}

void FrameTicker::timeout()
{
    if (!m_active)
        return;
    if (m_timerUse == TimerUse::AskFrame && pacerShown()) {
        askFrame();
        return;
    }
    const qint64 now = m_clock->ticks();
    Q_EMIT tick(m_frames.present(now));
    if (!m_active)
        return;
    if (pacerShown())
        askFrame();
    else
        armTimer(m_frames.nextFrame(), TimerUse::Tick);
}

} // namespace engine
