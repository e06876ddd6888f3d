#include <engine/spotbox.h>

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ManualSpotClock final : public engine::SpotClock
{
public:
    quint32 tickCount() const override { return m_ticks; }
    QDateTime now() const override { return m_now; }
    void advanceSeconds(int seconds)
    {
        m_ticks += quint32(seconds) * 1000u;
        m_now = m_now.addSecs(seconds);
    }

    quint32 m_ticks = 0xFFFFF000u; // wraps during the countdowns
    QDateTime m_now {QDate(2026, 3, 5), QTime(9, 5, 7)};
};

class SpotBoxTest : public ::testing::Test
{
protected:
    ManualSpotClock clock;
    engine::SpotBox spot {clock};
};

struct CountdownCase
{
    const char *rest;
    int total;
};

const CountdownCase kTotals[] = {
    {"90", 90}, {"1:30", 90}, {"1:02:03", 3723}, {"1:300", 90},     {" 2 : 05 ", 120}, {"", 0},
    {"x", 0},   {"0", 0},     {"::", 0},         {"1:2:3:4", 3723}, {"-5", -5},        {"0:05", 5},
};

} // namespace

TEST(SpotBoxCountdown, ReadsTheRestAsSecondsMinutesAndHours)
{
    for (const CountdownCase &c : kTotals) {
        SCOPED_TRACE(c.rest);
        EXPECT_EQ(engine::SpotBox::countdownTotal(QString::fromLatin1(c.rest)), c.total);
    }
}

TEST_F(SpotBoxTest, CountsDownOverTimeAndHidesBelowZero)
{
    spot.command("SAYAC", "0:05");
    EXPECT_TRUE(spot.isVisible());
    EXPECT_TRUE(spot.isTimerRunning());
    EXPECT_EQ(spot.text(), "00:05");
    for (int s = 4; s >= 0; --s) {
        clock.advanceSeconds(1);
        spot.tick();
        EXPECT_EQ(spot.text(), engine::SpotBox::countdownText(s));
        EXPECT_TRUE(spot.isVisible());
    }
    clock.advanceSeconds(1);
    spot.tick();
    EXPECT_FALSE(spot.isVisible());
}

TEST_F(SpotBoxTest, HoursShowOnlyWhileAnHourIsLeft)
{
    spot.command("SAYAC", "1:02:03");
    EXPECT_EQ(spot.text(), "01:02:03");
    clock.advanceSeconds(124);
    spot.tick();
    EXPECT_EQ(spot.text(), "59:59");
}

TEST_F(SpotBoxTest, ClockAndDateFollowTheClock)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    spot.command("SAAT", QString());
    EXPECT_EQ(spot.text(), "09:05:07");
    clock.advanceSeconds(3600 * 15);
    spot.tick();
    EXPECT_EQ(spot.text(), "00:05:07");
    spot.command("TARIH", QString());
    EXPECT_EQ(spot.text(), "6 March 2026 Friday");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    spot.tick();
    EXPECT_EQ(spot.text(), QStringLiteral("6 Mart 2026 Cuma"));
    QLocale::setDefault(QLocale::system());
}

TEST_F(SpotBoxTest, TextStopsTheClock)
{
    spot.command("SAAT", QString());
    spot.command("YAZI", "On air");
    EXPECT_FALSE(spot.isTimerRunning());
    EXPECT_EQ(spot.text(), "On air");
    EXPECT_TRUE(spot.isVisible());
    spot.command("AL", QString());
    EXPECT_FALSE(spot.isVisible());
}

// A countdown of no time used to leave SAYAC as the command, so the running clock's next tick
// took the stale countdown and hid the box.
TEST_F(SpotBoxTest, InvalidCountdownChangesNothingOnScreen)
{
    spot.command("SAYAC", "0:01");
    clock.advanceSeconds(5);
    spot.command("SAAT", QString());
    const QString shown = spot.text();
    for (const char *rest : {"", "x", "0"}) {
        SCOPED_TRACE(rest);
        QSignalSpy changed(&spot, &engine::SpotBox::changed);
        spot.command("SAYAC", QString::fromLatin1(rest));
        EXPECT_EQ(spot.text(), shown);
        EXPECT_TRUE(spot.isVisible());
        EXPECT_EQ(spot.activeCommand(), "SAAT");
        spot.tick();
        EXPECT_TRUE(spot.isVisible());
        EXPECT_EQ(spot.text(), "09:05:12");
    }
}

TEST_F(SpotBoxTest, ToggleAndUnknownCommands)
{
    spot.toggle();
    EXPECT_TRUE(spot.isVisible());
    spot.command("YAZI", "kept");
    spot.command("NEW", "x");
    EXPECT_EQ(spot.activeCommand(), "NEW");
    spot.tick();
    EXPECT_EQ(spot.text(), "kept");
    spot.toggle();
    EXPECT_FALSE(spot.isVisible());
}
