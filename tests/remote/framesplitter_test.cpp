/*
 * Checks how FrameSplitter cuts a byte stream into the bodies between [qnp] and [/qnp]. Each
 * append takes one read, returns the bodies it completes and keeps the rest in a pool for the next
 * call. Because the pool carries over, every case starts with a new splitter.
 */
#include <remote/framesplitter.h>

#include <gtest/gtest.h>

using remote::FrameSplitter;

namespace {

struct SplitCase
{
    const char *what;
    QList<QByteArray> pieces;
    QList<QByteArray> bodies;
    QByteArray pool; // left waiting for an end marker
};

// One character after an end marker is removed with it unless it is "[". So CR LF leaves only the
// LF in the pool, and in "noise[/qnp]x" the x goes too.
const SplitCase kSplitCases[] = {
    {"one frame", {"[qnp]Veri=Hiz[/qnp]"}, {"Veri=Hiz"}, ""},
    {"a frame in pieces is cut once its end marker is whole",
     {"[qn", "p]Veri=", "Hiz\r\n[/q", "np]\r\n"},
     {"Veri=Hiz"},
     "\n"},
    {"two frames in one read, each followed by CR LF",
     {"[qnp]A=1[/qnp]\r\n[qnp]A=2[/qnp]\r\n"},
     {"A=1", "A=2"},
     "\n"},
    {"an end marker without a start marker is removed without a body", {"noise[/qnp]x"}, {}, ""},
    {"text before a start marker is dropped", {"junk[qnp]A=1[/qnp]"}, {"A=1"}, ""},
    {"blanks and control characters around a body are trimmed",
     {"[qnp] \r\n\tA=1 \r\n[/qnp]"},
     {"A=1"},
     ""},
    {"an empty body gives nothing", {"[qnp] \r\n[/qnp]"}, {}, ""},
    {"a start marker after the end marker keeps its frame", {"x[/qnp][qnp]A=1"}, {}, "[qnp]A=1"},
    {"text without an end marker waits", {"[qnp]A=1\r\n"}, {}, "[qnp]A=1\r\n"},
};

} // namespace

TEST(FrameSplitter, CutsFramesByMarkers)
{
    for (const SplitCase &c : kSplitCases) {
        SCOPED_TRACE(c.what);
        FrameSplitter splitter;
        QList<QByteArray> bodies;
        for (const QByteArray &piece : c.pieces)
            bodies += splitter.append(piece);
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_EQ(splitter.pool(), c.pool);
    }
}

TEST(FrameSplitter, FrameRightAfterEndMarkerKeepsItsStart)
{
    // Two frames with no separator between them: only a non-"[" character after an end marker
    // is taken as the separator, so the second frame is not lost.
    FrameSplitter splitter;
    EXPECT_EQ(splitter.append("[qnp]A=1[/qnp][qnp]A=2[/qnp][qnp]A=3[/qnp]"),
              (QList<QByteArray> {"A=1", "A=2", "A=3"}));
    EXPECT_TRUE(splitter.pool().isEmpty());
}

TEST(FrameSplitter, PoolIsCappedWithoutEndMarker)
{
    FrameSplitter splitter;
    // Brings 100000 bytes without any marker, so nothing may come out as a body.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(splitter.append(QByteArray(1000, 'x')).isEmpty());
    EXPECT_LE(splitter.pool().size(), FrameSplitter::kPoolCap);

    // After the flood a whole frame still comes through.
    EXPECT_EQ(splitter.append("[qnp]A=1[/qnp]"), QList<QByteArray> {"A=1"});
}

TEST(FrameSplitter, CapKeepsTheFrameInProgress)
{
    FrameSplitter splitter;
    // Fills the pool up to the cap, so the next 7 bytes go over it. The filler has to give way: if
    // the newest bytes were cut instead, the start marker would be lost and the frame with it.
    splitter.append(QByteArray(FrameSplitter::kPoolCap, 'x'));
    splitter.append("[qnp]A=");
    EXPECT_EQ(splitter.pool(), "[qnp]A=");
    EXPECT_EQ(splitter.append("1[/qnp]"), QList<QByteArray> {"A=1"});
}
