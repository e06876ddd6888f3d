/*
 * Checks the grey conversion, the work area of a display, the override cursor and the choice of
 * the Qt platform. The screen and cursor tests need a running QGuiApplication, because they
 * compare with its screens and cursor stack. The platform test works on the environment of the
 * whole process and puts the saved values back afterwards.
 */
#include <tessaris/display.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

// The weights are 0.30, 0.59 and 0.11. For red, 255 * 0.30 is 76.5, which becomes 76 or 0x4C;
// rounding halves up would give 0x4D.
TEST(ColorToGray, WeightsRoundHalvesToEvenAndClearAlpha)
{
    const struct
    {
        quint32 color;
        quint32 expected;
    } cases[] = {
        {0xFFFFFFFF, 0x00FFFFFF}, // white
        {0xFF000000, 0x00000000}, // black, alpha dropped
        {0xFFFF0000, 0x004C4C4C}, // red: 76.5 rounds to the even 76
        {0x0000FF00, 0x00969696}, // green: 150.45
        {0x000000FF, 0x001C1C1C}, // blue: 28.05
        {0x80050505, 0x00050505}, // a grey stays itself
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(ColorToGray(c.color), c.expected);
    }
}

TEST(Display, WorkAreaOfAnExistingDisplay)
{
    const auto area = tessaris::displayWorkArea(0);
    ASSERT_TRUE(area) << area.error().toStdString();
    EXPECT_EQ(*area, QGuiApplication::primaryScreen()->availableGeometry());
}

TEST(Display, IndexOfNoDisplayIsAnError)
{
    const int count = int(QGuiApplication::screens().size());
    // count is the first index past the last display, so the valid range ends one below it.
    for (int index : {count, count + 3, -1}) {
        SCOPED_TRACE(index);
        const auto area = tessaris::displayWorkArea(index);
        ASSERT_FALSE(area);
        EXPECT_TRUE(area.error().contains(QString::number(index)));
    }
}

TEST(OverrideCursor, ReplacesAndEndsWithoutStacking)
{
    SetOverrideCursor(Qt::WaitCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors. If this call pushed a second one, the single end below would
    // bring the wait cursor back instead of leaving none.
    SetOverrideCursor(Qt::BusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    SetOverrideCursor(std::nullopt);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Display, XcbPlatformOnlyWhenDisplaySetAndNothingChosen)
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // An empty platform counts as not chosen. Without a display it stays empty, and a platform
    // already chosen wins over the display.
    const struct
    {
        const char *display;
        const char *platform;
        const char *expected;
    } cases[] = {
        {":5", "", "xcb"},
        {":5", "wayland", "wayland"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.display);
        qputenv("DISPLAY", c.display);
        qputenv("QT_QPA_PLATFORM", c.platform);
        tessaris::preferXcbPlatform();
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.expected));
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", platform);
}
