/*
 * Moves the text block frame by frame. A nonzero speed starts a run; each tick turns the time
 * since the last step into pixels and hands the new position to the target. A stop only marks the
 * run, and the next tick carries out its end, so the run data outlives the stored flag.
 */
#include "scrollmotion.h"

#include "TAyarEngine.h"
#include "frameticker.h"
#include "motionclock.h"
#include "scrollmath.h"

#include <cmath>

namespace engine {

ScrollMotion::ScrollMotion(ScrollTarget &target, const TAyarEngine &settings, MotionClock &clock,
                           FrameTicker &ticker, QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_settings(settings)
    , m_clock(clock)
    , m_ticker(ticker)
{
    m_ticker.setClock(&m_clock);
    connect(&m_ticker, &FrameTicker::tick, this, &ScrollMotion::tick);
}

ScrollMotion::~ScrollMotion()
{
    m_ticker.stop();
}

void ScrollMotion::setSpeed(double speed)
{
    const double v = clampSpeed(speed);
    m_speed = v;
    // Zero leaves m_lastSpeed alone, so a later start() resumes at the old speed.
    if (v != 0) {
        m_lastSpeed = v;
        start();
    }
}

void ScrollMotion::start()
{
    if (m_active || m_shuttingDown)
        return;
    m_active = true;
    m_target.runStarting();
    if (m_speed == 0) {
        if (m_lastSpeed == 0)
            m_lastSpeed = 1.0;
        m_speed = m_lastSpeed;
    }
    Run run;
    // The run and the ticker get the same start time, so the first step is measured from here.
    run.previousTicks = m_clock.ticks();
    run.lastPosition = std::nearbyint(m_position);
    m_run = run;
    m_runStored = true;
    if (m_settings.PromptFareGizle)
        m_target.setCursorHidden(true);
    m_ticker.start(run.previousTicks);
}

void ScrollMotion::stop()
{
    setSpeed(0);
    if (!m_runStored) {
        m_active = false;
        return;
    }
    m_run->stopRequested = true;
    // m_run and m_active stay set, so the next tick still finds the run and ends it. With the flag
    // cleared, setPosition sends its own frame again.
    m_runStored = false;
}

void ScrollMotion::setPosition(double y)
{
    const double bounded = boundedPosition(y, m_target.frameHeight(), m_target.blockHeight());
    m_position = bounded;
    m_target.moveBlock(bounded);
    if (!m_runStored && m_target.isShown())
        m_target.sendFrame(false);
}

double ScrollMotion::percent() const
{
    return positionPercent(m_position, m_target.blockHeight());
}

void ScrollMotion::goToStart()
{
    // Stopping first lets setPosition send the frame; the pending end pass does not move the
    // block, so the jump stands.
    stop();
    setPosition(0);
}

void ScrollMotion::goToEnd()
{
    stop();
    // Puts the block's bottom on the frame's bottom: frame 1080 and block 5000 give -3920.
    setPosition(m_target.frameHeight() - m_target.blockHeight());
}

bool ScrollMotion::isAtStart() const
{
    return m_position == 0;
}

bool ScrollMotion::isAtEnd() const
{
    return m_position == m_target.frameHeight() - m_target.blockHeight();
}

void ScrollMotion::shutdown()
{
    // From here on start() refuses to begin a run.
    m_shuttingDown = true;
    m_ticker.stop();
    m_run.reset();
    m_runStored = false;
}

void ScrollMotion::tick(qint64 frameTicks)
{
    if (!m_run)
        return;
    if (m_run->stopRequested || m_speed == 0 || !m_active) {
        endRun(false);
        return;
    }
    const qint64 now = frameTicks;
    const double step = stepPixels(m_speed, now - m_run->previousTicks, m_settings.PromptHizCarpan,
                                   m_settings.PromptHizMakArtir);
    // Tests the position already set, before this tick's step is applied.
    if (pastDocumentEnd(m_speed, m_position, m_target.frameHeight(), m_target.blockHeight())) {
        endRun(true);
        return;
    }
    if (step == 0)
        return;
    // At speed 10, factor 1 and 200,000 ticks the step is 6 pixels, so -100 becomes -106.
    const double next = m_position - step;
    if (next != m_run->lastPosition) {
        m_run->lastPosition = next;
        setPosition(next);
        // setPosition sends nothing while the run is stored, so the frame is sent here.
        m_target.sendFrame(false);
    }
    m_run->previousTicks = now;
}

void ScrollMotion::endRun(bool documentEnd)
{
    if (documentEnd) {
        // The run is still stored here, so this move sends no frame of its own; the one below
        // shows it.
        setPosition(0);
        m_target.refreshPages(true);
    } else {
        m_target.refreshPages(false);
    }
    m_target.sendFrame(true);

    m_speed = 0; // directly: the last speed keeps the run's speed
    m_target.refreshPages(true);
    m_target.sendFrame(true);
    m_target.setCursorHidden(false);
    m_ticker.stop();
    m_run.reset();
    m_runStored = false;
    // Cleared last: a start() made from one of the target calls above returns early.
    m_active = false;
}

} // namespace engine
