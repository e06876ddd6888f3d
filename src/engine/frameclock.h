#pragma once

#include <QtGlobal>

namespace engine {

// The times of presented frames on the display's frame grid. A frame is seen (its swap returns,
// its timer fires) a little after the display took it, by a delay that varies with the event
// loop; the display itself shows frames only at its refresh. So each frame is put on the grid:
// the previous frame's time plus the whole number of periods its raw time is nearest to (0 for
// a second frame within one period, 2 for a frame that missed one refresh). A sixteenth of what
// remains between the raw time and the grid is followed, so that a display whose period differs
// a little from the one given stays in step without jumps. The first frame of a run is taken
// at its raw time, which sets the grid's phase. Times in motion-clock ticks (100 ns). Pure logic.
class FrameClock
{
public:
    explicit FrameClock(double periodTicks);

    void setPeriod(double periodTicks);
    double period() const { return m_period; }

    // A run begins at `ticks`: its first frame is timed from there.
    void start(qint64 ticks);
    // A frame was presented at raw time `ticks`: its time on the grid, never before the
    // previous frame's.
    qint64 present(qint64 ticks);
    // The time of the last presented frame (the run's start before the first).
    qint64 lastFrame() const;
    // Where the next frame falls on the grid.
    qint64 nextFrame() const;

private:
    double m_period;
    double m_last = 0;
    bool m_phased = false; // the grid's phase is set by the run's first frame
};

} // namespace engine
