/*
 * Checks the text layer of the command protocol: cutting received bytes into lines, splitting a
 * line into group, sub-command and rest, and building a reply frame. LineReader gathers arrivals
 * through append(), and next() hands out one line at a time until it answers NeedMore or TooLong.
 * The reader tests look at the places where a line end or the length cap falls between two
 * arrivals.
 */
#include <engine/commandline.h>

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct SplitCase
{
    const char *what;
    // Without its CR LF, which LineReader has already removed at this point.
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

// The first two blanks are used up as separators and further ones belong to the rest. Two in a row
// therefore give an empty sub-command: "TUS  CTRL" is TUS, nothing, CTRL.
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
    // Neither the line break nor the quote in the body is escaped, so the caller has to hand over
    // a body that is fit for the frame.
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
    // The CR at the end may be the first half of a line end, so nothing can be handed out until
    // the next byte shows.
    EXPECT_EQ(reader.next(line), engine::LineReader::Next::NeedMore);
    reader.append("\nD\r\n\r\nE");
    ASSERT_EQ(reader.next(line), engine::LineReader::Next::Line);
    EXPECT_EQ(line, QByteArray("A\nB\rC"));
    ASSERT_EQ(reader.next(line), engine::LineReader::Next::Line);
    EXPECT_EQ(line, QByteArray("D"));
    // A CR LF straight after another gives an empty line; it is not skipped.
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
    // The cap counts the line without its end: ten bytes and a CR are still within it, since an LF
    // may follow.
    atCap.append(QByteArray(10, 'x') + '\r');
    EXPECT_EQ(atCap.next(line), engine::LineReader::Next::NeedMore);
    atCap.append("\n");
    ASSERT_EQ(atCap.next(line), engine::LineReader::Next::Line);
    EXPECT_EQ(line, QByteArray(10, 'x'));

    engine::LineReader overCap(10);
    // Twelve bytes without a CR cannot become a line of ten, so the answer does not wait for a
    // line end.
    overCap.append(QByteArray(12, 'x'));
    EXPECT_EQ(overCap.next(line), engine::LineReader::Next::TooLong);

    engine::LineReader overCapComplete(10);
    overCapComplete.append(QByteArray(11, 'x') + "\r\n");
    EXPECT_EQ(overCapComplete.next(line), engine::LineReader::Next::TooLong);
}

// The same stream gives the same lines however it is cut into arrivals: a long line over many
// of them, line ends split between two, several lines in one, and what is held counted right.
TEST(LineReader, TheLinesDoNotDependOnHowTheBytesArrive)
{
    QByteArray stream;
    QList<QByteArray> expected;
    for (int i = 0; i < 40; ++i) {
        // A lone CR or LF after the number, never the two together.
        const char *lone = i % 7 == 3 ? "\r" : (i % 5 == 1 ? "\n" : "");
        // The fill runs from 0 to 2910 letters (i = 30), well below the cap of 5000. It is empty
        // just for i = 0, which has no lone byte, so a lone CR never touches the real line end.
        QByteArray line
            = QByteArray::number(i) + lone + QByteArray(i * 97 % 3000, char('a' + i % 26));
        stream += line + "\r\n";
        expected.append(line);
    }
    // Pieces of 1 cut through each CR LF, while 100000 is more than the whole stream, which then
    // arrives at once.
    for (const qsizetype piece : {1, 2, 3, 7, 64, 1000, 4096, 100000}) {
        SCOPED_TRACE(piece);
        engine::LineReader reader(5000);
        QList<QByteArray> lines;
        qsizetype handedOut = 0;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.append(stream.mid(at, piece));
            for (QByteArray line; reader.next(line) == engine::LineReader::Next::Line;) {
                // The two extra bytes are the CR LF, which leaves the reader with the line but is
                // not part of it.
                handedOut += line.size() + 2;
                lines.append(line);
            }
            // Held bytes are those received less those handed out; min() is for the last piece,
            // which the end of the stream cuts short.
            EXPECT_EQ(reader.pending(), std::min(at + piece, stream.size()) - handedOut);
        }
        EXPECT_TRUE(lines == expected);
        EXPECT_EQ(reader.pending(), 0);
    }
}
