#include <studio/link/framecutter.h>

#include <gtest/gtest.h>

namespace {

using studio::EngineFrame;
using studio::FrameCutter;

// A status frame as the engine writes it: the upper-case QUILLON block inside the body, the
// opening tag and each device element ended by CR alone, a device name in UTF-8.
const QByteArray kStatus
    = "<quillon komut=\"DURUM\" param=\"BILGI\"><QUILLON>\r<DURUM PrompterHiz=\"-3\" "
      "PrompterKonumOran=\"42\" PrompterAktifHaber=\"abc123def456\" YayinCerceveYuk=\"1080\" "
      "YayinKayanYuk=\"9000\" YayinKayanKonum=\"1234\" /><KUMANDAELCIK Ad=\"Kumanda "
      "\xC3\x87\xC4\xB1"
      "\xC4\x9F\" />\r</QUILLON></quillon>\r\n";

QList<EngineFrame> CutInPieces(const QByteArray &bytes, qsizetype pieceSize)
{
    FrameCutter cutter;
    QList<EngineFrame> frames;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        frames += cutter.append(bytes.mid(at, pieceSize));
    EXPECT_TRUE(cutter.pending() == "\r\n" || cutter.pending().isEmpty())
        << cutter.pending().toStdString();
    return frames;
}

} // namespace

TEST(FrameCutter, AFrameSplitAtEveryByteIsCutOnceAndWhole)
{
    const QList<EngineFrame> whole = CutInPieces(kStatus, kStatus.size());
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(whole[0].komut, u"DURUM");
    EXPECT_EQ(whole[0].param, u"BILGI");
    EXPECT_TRUE(QString::fromUtf8(whole[0].body).contains(u"Kumanda \u00C7\u0131\u011F"));
    EXPECT_TRUE(whole[0].body.endsWith("</QUILLON>"));
    for (qsizetype size : {1, 2, 3, 7, 11}) {
        SCOPED_TRACE(size);
        const QList<EngineFrame> frames = CutInPieces(kStatus, size);
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames[0].body, whole[0].body); // the name's UTF-8 bytes split between reads
    }
}

TEST(FrameCutter, TwoFramesInOneReadComeInOrderAndTheRestWaits)
{
    FrameCutter cutter;
    const QList<EngineFrame> frames
        = cutter.append("<quillon komut=\"HIZ\" param=\"\"><DURUM Hiz=\"5\" /></quillon>\r\n"
                        + kStatus + "<quillon komut=\"YAYIN\" param=\"GOR");
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].komut, u"HIZ");
    EXPECT_EQ(frames[1].komut, u"DURUM");
    EXPECT_EQ(cutter.pending(), "\r\n<quillon komut=\"YAYIN\" param=\"GOR");
    const QList<EngineFrame> rest = cutter.append("UNTU\">aGVsbG8=</quillon>\r\n");
    ASSERT_EQ(rest.size(), 1);
    EXPECT_EQ(rest[0].param, u"GORUNTU");
    EXPECT_EQ(rest[0].body, "aGVsbG8=");
}

TEST(FrameCutter, BrokenFramesAreSkippedAndCuttingGoesOn)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"no start tag", "garbage</quillon>\r\n"},
        {"a start tag without its end", "<quillon komut=\"DURUM\"</quillon>\r\n"},
        {"an empty body", "<quillon komut=\"DURUM\" param=\"BILGI\"></quillon>\r\n"},
        {"an upper-case start tag", "<QUILLON komut=\"DURUM\">x</quillon>\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrameCutter cutter;
        const QList<EngineFrame> frames = cutter.append(c.bytes + kStatus);
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames[0].komut, u"DURUM");
        EXPECT_EQ(frames[0].param, u"BILGI");
    }
}

TEST(FrameCutter, AttributesAreTakenFromTheStartTagOnly)
{
    FrameCutter cutter;
    const QList<EngineFrame> frames
        = cutter.append("<quillon komut=\"ICERIK\"> param=\"YAZI\" body</quillon>");
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].komut, u"ICERIK");
    EXPECT_EQ(frames[0].param, QString());
    EXPECT_EQ(frames[0].body, " param=\"YAZI\" body");
}

TEST(FrameCutter, ClearDropsAHalfFrame)
{
    FrameCutter cutter;
    EXPECT_TRUE(cutter.append("<quillon komut=\"ICERIK\" param=\"YAZI\">PHA+aGFsZi").isEmpty());
    cutter.clear();
    const QList<EngineFrame> frames = cutter.append(kStatus);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].komut, u"DURUM");
}

// Regression: an engine that never closed its frame made the studio hold everything it sent.
TEST(FrameCutter, AFrameLongerThanTheLargestOverflowsAndHoldsNothing)
{
    constexpr qsizetype kLargest = 1000;
    const QByteArray head = "<quillon komut=\"ICERIK\" param=\"YAZI\">";
    const auto frame = [&](qsizetype length) {
        return head + QByteArray(length - head.size(), 'A') + "</quillon>\r\n";
    };
    struct Case
    {
        const char *what;
        QList<QByteArray> reads;
        bool overflows;
    };
    const Case cases[] = {
        {"just under the limit, in one read", {frame(kLargest)}, false},
        {"just over the limit, in one read", {frame(kLargest + 1)}, true},
        {"just under the limit, in pieces",
         {frame(kLargest).left(600), frame(kLargest).mid(600)},
         false},
        {"an endless frame", {head + QByteArray(600, 'A'), QByteArray(600, 'A')}, true},
        {"a frame behind a small one", {kStatus + head + QByteArray(kLargest, 'A')}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FrameCutter cutter(kLargest);
        QList<EngineFrame> frames;
        for (const QByteArray &read : c.reads)
            frames += cutter.append(read);
        EXPECT_EQ(cutter.overflowed(), c.overflows);
        if (c.overflows) {
            EXPECT_TRUE(cutter.pending().isEmpty());
            EXPECT_TRUE(cutter.append(kStatus).isEmpty()) << "nothing is cut after an overflow";
            cutter.clear();
            EXPECT_FALSE(cutter.overflowed());
            EXPECT_EQ(cutter.append(kStatus).size(), 1) << "a cleared cutter starts afresh";
        } else {
            ASSERT_EQ(frames.size(), 1);
            EXPECT_EQ(frames[0].body.size(), kLargest - head.size());
        }
    }
}

TEST(FrameCutter, ALargeFrameKeepsTheBytesThatFollowIt)
{
    const QByteArray large
        = "<quillon komut=\"YAYIN\" param=\"GORUNTU\">" + QByteArray(100000, 'Q') + "</quillon>";
    FrameCutter cutter;
    QList<EngineFrame> frames = cutter.append(large.left(5000));
    frames += cutter.append(large.mid(5000) + "\r\n" + kStatus.left(20));
    frames += cutter.append(kStatus.mid(20));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].param, u"GORUNTU");
    EXPECT_EQ(frames[0].body, QByteArray(100000, 'Q'));
    EXPECT_EQ(frames[1].komut, u"DURUM");
    EXPECT_EQ(cutter.pending(), "\r\n");
}
