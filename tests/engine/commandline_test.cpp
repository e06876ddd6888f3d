#include <engine/commandline.h>

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char *what;
    QByteArray line;
    QString group;
    QString sub;
    QByteArray rest;
};

const SplitCase kSplitCases[] = {
    {"no blank: the whole line is the group", "DURUM", "DURUM", "", ""},
    {"one blank", "DURUM BILGI", "DURUM", "BILGI", ""},
    {"both blanks, empty rest", "PROMPT BASLAT ", "PROMPT", "BASLAT", ""},
    {"blanks in the rest stay", "SPOT YAZI  two  blanks ", "SPOT", "YAZI", " two  blanks "},
    {"empty sub-command", "TUS  CTRL", "TUS", "", "CTRL"},
    {"empty group", " DURUM BILGI", "", "DURUM", "BILGI"},
    {"UTF-8 words", "SPOT YAZI \xc3\x9c\xc3\xa7", "SPOT", "YAZI", "\xc3\x9c\xc3\xa7"},
    {"a lone LF is part of the line", "PROMPT BASLAT \nX", "PROMPT", "BASLAT", "\nX"},
};

} // namespace

TEST(CommandLine, SplitsAtTheFirstTwoBlanks)
{
    for (const SplitCase &c : kSplitCases) {
        SCOPED_TRACE(c.what);
        const engine::CommandLine command = engine::splitCommandLine(c.line);
        EXPECT_EQ(command.group, c.group);
        EXPECT_EQ(command.sub, c.sub);
        EXPECT_EQ(command.rest, c.rest);
    }
}

TEST(CommandLine, ReplyFrameIsOneLineWithTheBodyUnchanged)
{
    EXPECT_EQ(
        engine::replyFrame("ICERIK", "YAZI", QString::fromUtf8("a\r\nb<\"\xc3\xbc")),
        QByteArray("<quillon komut=\"ICERIK\" param=\"YAZI\">a\r\nb<\"\xc3\xbc</quillon>\r\n"));
    EXPECT_EQ(engine::replyFrame("DURUM", "BILGI", ""),
              QByteArray("<quillon komut=\"DURUM\" param=\"BILGI\"></quillon>\r\n"));
}

TEST(LineReader, OnlyCrLfEndsALineEvenWhenSplitAcrossArrivals)
{
    engine::LineReader reader(100);
    QByteArray line;
    reader.append("A\nB\rC\r");
    EXPECT_EQ(reader.next(line), engine::LineReader::Next::NeedMore);
    reader.append("\nD\r\n\r\nE");
    ASSERT_EQ(reader.next(line), engine::LineReader::Next::Line);
    EXPECT_EQ(line, QByteArray("A\nB\rC"));
    ASSERT_EQ(reader.next(line), engine::LineReader::Next::Line);
    EXPECT_EQ(line, QByteArray("D"));
    ASSERT_EQ(reader.next(line), engine::LineReader::Next::Line);
    EXPECT_EQ(line, QByteArray());
    EXPECT_EQ(reader.next(line), engine::LineReader::Next::NeedMore);
    reader.append("F\r\n");
    ASSERT_EQ(reader.next(line), engine::LineReader::Next::Line);
    EXPECT_EQ(line, QByteArray("EF"));
    EXPECT_EQ(reader.pending(), 0);
}

TEST(LineReader, ALineAtTheCapPassesOneByteMoreIsTooLongBeforeItsEnd)
{
    QByteArray line;
    engine::LineReader atCap(10);
    atCap.append(QByteArray(10, 'x') + '\r');
    EXPECT_EQ(atCap.next(line), engine::LineReader::Next::NeedMore);
    atCap.append("\n");
    ASSERT_EQ(atCap.next(line), engine::LineReader::Next::Line);
    EXPECT_EQ(line, QByteArray(10, 'x'));

    engine::LineReader overCap(10);
    overCap.append(QByteArray(12, 'x'));
    EXPECT_EQ(overCap.next(line), engine::LineReader::Next::TooLong);

    engine::LineReader overCapComplete(10);
    overCapComplete.append(QByteArray(11, 'x') + "\r\n");
    EXPECT_EQ(overCapComplete.next(line), engine::LineReader::Next::TooLong);
}
