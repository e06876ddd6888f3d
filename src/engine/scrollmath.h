#pragma once

// The motion's formulas: speed limits, the step for an elapsed time, the bounds of the block's
// position and the end-of-document test. Pure functions; any thread.

#include <QtGlobal>

namespace engine {

inline constexpr double kMaxSpeed = 15.0;
inline constexpr qint64 kTicksPerSecond = 10'000'000; // the clock counts 100 ns

// The speed within -15..15; fractions stay.
double clampSpeed(double speed);

// Pixels the text moves in `elapsedTicks`: 30 px per second per speed unit, times the factor,
// doubled at full speed (15 either way) when boost is on.
double stepPixels(double speed, qint64 elapsedTicks, double factor, bool boost);

// The block's position held 100 px beyond the points where the document has fully left the frame:
// at most frame height + 100, at least -(block height) - 100.
double boundedPosition(double y, double frameHeight, double blockHeight);

// The document has left the frame by more than 90 px in the direction of the motion.
bool pastDocumentEnd(double speed, double y, double frameHeight, double blockHeight);

// The position as percent of the block height, 0..100 (0 for an empty block).
double positionPercent(double y, double blockHeight);

} // namespace engine
