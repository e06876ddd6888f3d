/*
 * Turns scroll speed and clock ticks into pixel steps and keeps the block's position within reach
 * of the frame.
 */
#include "scrollmath.h"

#include <cmath>

namespace engine {

double clampSpeed(double speed)
{
    return qBound(-kMaxSpeed, speed, kMaxSpeed);
}

double stepPixels(double speed, qint64 elapsedTicks, double factor, bool boost)
{
    // At speed 1 and factor 1, 10,000,000 ticks give 1 * 3 * 10 = 30 pixels.
    double step = speed * 3 * (double(elapsedTicks) / 1'000'000) * factor;
    if (boost && std::abs(speed) >= kMaxSpeed)
        step *= 2;
    return step;
}

double boundedPosition(double y, double frameHeight, double blockHeight)
{
    if (y > frameHeight + 100)
        return frameHeight + 100;
    if (y < -100 - blockHeight)
        return -100 - blockHeight;
    return y;
}

bool pastDocumentEnd(double speed, double y, double frameHeight, double blockHeight)
{
    // The 90 lies inside boundedPosition's 100, so a block held at that bound still passes this
    // test.
    return (speed > 0 && y < -(blockHeight + 90)) || (speed < 0 && y > frameHeight + 90);
}

double positionPercent(double y, double blockHeight)
{
    // Written negated so that a NaN height also gives 0.
    if (!(blockHeight > 0))
        return 0;
    return qBound(0.0, -y * 100 / blockHeight, 100.0);
}

} // namespace engine
