/*
 * Checks the box's countdown, clock and date texts and when it shows or hides. Most cases use a
 * clock that stands still until advanced: a test moves it, calls tick() and reads the text, so
 * nothing has to be waited for. The last case runs the box's own timer on the system clock and
 * waits for its signals.
 */
#include "enginetestbed.h"

#include <engine/spotbox.h>

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using enginetest::ManualSpotClock;

class SpotBoxTest : public ::testing::Test
{
protected:
    // The closing tick() brings the text up to date, so callers can compare it before they move
    // the clock.
    void StartCountdown(qint32 seconds)
    {
        spot.setActiveCommand(QStringLiteral("SAYAC"));
        spot.startCountdown(seconds);
        spot.setVisible(true);
        spot.tick();
    }

    // Declared before the box, which is constructed from it and destroyed first.
    ManualSpotClock clock;
    engine::SpotBox spot {clock};
};

} // namespace

TEST(SpotBoxCountdown, TextsWithAndWithoutHours)
{
    // 3599 still fits minutes and seconds, while 3723 is 3600 + 2 * 60 + 3 and gains an hour part.
    const struct
    {
        int remaining;
        const char *text;
    } cases[] = {{0, "00:00"}, {5, "00:05"}, {90, "01:30"}, {3599, "59:59"}, {3723, "01:02:03"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(engine::SpotBox::countdownText(c.remaining), c.text);
    }
}

TEST_F(SpotBoxTest, CountsDownOverTimeAndHidesBelowZero)
{
    StartCountdown(5);
    EXPECT_EQ(spot.text(), "00:05");
    for (int s = 4; s >= 0; --s) {
        clock.advanceSeconds(1);
        spot.tick();
        EXPECT_EQ(spot.text(), engine::SpotBox::countdownText(s));
        EXPECT_TRUE(spot.isVisible());
    }
    // Zero stays visible for its full second; the sixth second hides the box. The spy is made just
    // before that tick, so its count covers the hiding alone.
    clock.advanceSeconds(1);
    QSignalSpy changed(&spot, &engine::SpotBox::changed);
    spot.tick();
    EXPECT_FALSE(spot.isVisible());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SpotBoxTest, HoursShowOnlyWhileAnHourIsLeft)
{
    StartCountdown(3723);
    EXPECT_EQ(spot.text(), "01:02:03");
    // 3723 - 124 = 3599, reached in one tick: the remaining time comes from the clock, not from
    // the number of ticks.
    clock.advanceSeconds(124);
    spot.tick();
    EXPECT_EQ(spot.text(), "59:59");
}

TEST_F(SpotBoxTest, ClockAndDateFollowTheClock)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    spot.setActiveCommand(QStringLiteral("SAAT"));
    spot.tick();
    EXPECT_EQ(spot.text(), "09:05:07");
    // Fifteen hours from 09:05:07 passes midnight, so the date below is that of the day after the
    // start.
    clock.advanceSeconds(3600 * 15);
    spot.tick();
    EXPECT_EQ(spot.text(), "00:05:07");
    spot.setActiveCommand(QStringLiteral("TARIH"));
    spot.tick();
    EXPECT_EQ(spot.text(), "6 March 2026 Friday");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The command is unchanged, so the date has to pick up the new default locale at the next
    // tick.
    spot.tick();
    EXPECT_EQ(spot.text(), QStringLiteral("6 Mart 2026 Cuma"));
    // The default locale is process-wide and would otherwise carry over into later tests.
    QLocale::setDefault(QLocale::system());
}

TEST_F(SpotBoxTest, ToggleAndOtherCommandsKeepTheText)
{
    QSignalSpy changed(&spot, &engine::SpotBox::changed);
    spot.toggle();
    EXPECT_TRUE(spot.isVisible());
    EXPECT_EQ(changed.count(), 1);
    spot.setText(QStringLiteral("kept"));
    spot.setActiveCommand(QStringLiteral("NEW"));
    spot.tick();
    EXPECT_EQ(spot.text(), "kept");
    spot.toggle();
    EXPECT_FALSE(spot.isVisible());
}

// The box's own timer against the system's clock: a tick must not come before its second is over,
// or the countdown shows each value a second too long and stays a second after zero.
TEST(SpotBoxTimer, EachTickOfARealCountdownShowsOneSecondLess)
{
    engine::SystemSpotClock clock;
    engine::SpotBox spot {clock};
    // Started just after a half-second step of the monotonic clock, where a timer allowed to
    // fire early would snap its timeout back to that step.
    using namespace std::chrono;
    // Starting at -1 ms makes the loop read the clock at least once; it spins until the time is 10
    // to 30 ms into a 500 ms step, for example 1517 % 500 = 17.
    for (auto phase = -1ms; phase < 10ms || phase > 30ms;)
        phase = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()) % 500ms;
    spot.setActiveCommand(QStringLiteral("SAYAC"));
    spot.startCountdown(1);
    spot.setVisible(true);
    // Shows the first second before the spy exists, so the first signal waited for is the change
    // to 00:00 and the second is the hiding.
    spot.tick();
    QSignalSpy changed(&spot, &engine::SpotBox::changed);
    spot.setTimerRunning(true);
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_EQ(spot.text(), "00:00");
    EXPECT_TRUE(spot.isVisible());
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_FALSE(spot.isVisible());
}
