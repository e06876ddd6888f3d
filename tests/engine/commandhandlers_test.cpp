/*
 * Checks the lookup of a handler by command group, the Base64 text in lines, and two parsers for
 * the rest of a command line. Each function is called directly with tables of input, and
 * unreadable input has to give a defined value instead of an error.
 */
#include <engine/commandhandlers.h>

#include <gtest/gtest.h>

TEST(CommandHandlers, GroupsAreFoundExactlyWithLetterCase)
{
    for (const char *group :
         {"ICERIK", "GORUNUM", "PROMPT", "GIT", "DURUM", "YAYIN", "SPOT", "TUS", "PROGRAM"}) {
        SCOPED_TRACE(group);
        EXPECT_NE(engine::commandHandler(QString::fromLatin1(group)), nullptr);
    }
    // Names must match as a whole: other letter case, a trailing blank or an empty name gives a
    // null handler.
    for (const char *group : {"NET", "durum", "Durum", "DURUM ", "", "HIZ"}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(engine::commandHandler(QString::fromLatin1(group)), nullptr);
    }
}

TEST(CommandHandlers, Base64LinesBreakAfterEvery76Characters)
{
    EXPECT_EQ(engine::base64Lines(""), QByteArray());
    EXPECT_EQ(engine::base64Lines("abc"), QByteArray("YWJj"));
    const QByteArray bytes(200, 'q'); // 268 characters: three full lines and 40 more
    // Splitting at LF leaves the CR on each full line, so 76 characters count as 77.
    const QList<QByteArray> lines = engine::base64Lines(bytes).split('\n');
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].size(), 77);
        EXPECT_TRUE(lines[i].endsWith('\r'));
    }
    EXPECT_EQ(lines[3].size(), 268 - 3 * 76);
    EXPECT_EQ(QByteArray::fromBase64(engine::base64Lines(bytes).replace("\r\n", "")), bytes);
    // Exactly two lines' worth: no line break after the last.
    EXPECT_FALSE(engine::base64Lines(QByteArray(114, 'q')).endsWith('\n'));
}

// Numbers from 1 to 9 are raised to 10; 0, negative, above 100 and unreadable input mean full
// quality.
TEST(CommandHandlers, PictureQualityFromTheRest)
{
    const struct
    {
        const char *rest;
        int quality;
    } cases[] = {{"50", 50}, {"5", 10},    {"1", 10},   {"9", 10},    {"10", 10}, {"0", 100},
                 {"", 100},  {"250", 100}, {"-3", 100}, {" 75 ", 75}, {"x", 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rest);
        EXPECT_EQ(engine::pictureQuality(QString::fromLatin1(c.rest)), c.quality);
    }
}

// Up to three parts count from the right as seconds, minutes and hours. An empty part is 0, so
// "1::5" is 3600 + 5. 999999 hours would be 3599996400 seconds and is cut to the largest qint32.
TEST(CommandHandlers, CountdownStartFromTheRest)
{
    const struct
    {
        const char *rest;
        qint32 seconds;
    } cases[] = {
        {"90", 90},        {"1:30", 90},
        {"1:02:03", 3723}, {"0:05", 5},
        {"1:300", 90}, // the seconds are the first two characters: 30
        {"00:00:00", 0},   {"", 0},
        {"x", 0},          {"1::5", 3605},
        {"2:3:4:5", 7384}, // further parts are ignored
        {" 2 : 3", 123},   {"999999:00:00", 2147483647}, // kept within the counter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rest);
        EXPECT_EQ(engine::countdownSeconds(QString::fromLatin1(c.rest)), c.seconds);
    }
}
