/*
 * Feeds Linux input events to JogDecoder and checks the client codes it appends to a list. A dial
 * step gives 1 forward or 0 back, the shuttle gives 5 to 19 with 12 as its centre, and buttons
 * count from 60. The decoder remembers the dial counter and the shuttle position between events,
 * so their order matters. One test uses fixed sequences, the other a long random stream.
 */
#include <remote/jogdecoder.h>

#include <gtest/gtest.h>

#include <linux/input.h>

#include <random>
#include <vector>

using remote::JogInput;

namespace {

JogInput dial(qint32 counter)
{
    // The event type is relative, but the value is a running counter, so steps come from the
    // difference to the last one, taken modulo 256 the shorter way round: 255 to 1 is 2 forward, 1
    // to 254 is 3 back.
    return {EV_REL, REL_DIAL, counter};
}

JogInput wheel(qint32 position)
{
    // The code is 12 plus the position, held to -7 to 7: -7 gives 5, 3 gives 15, and 40 gives 19.
    return {EV_REL, REL_WHEEL, position};
}

JogInput key(quint16 code, qint32 value)
{
    // Only value 1, a press, gives a code: 60 plus the distance from BTN_MISC, so BTN_MISC + 14
    // gives 74.
    return {EV_KEY, code, value};
}

// Closes a group of events. Since a 0 is never delivered, a report without a shuttle value is what
// shows that the shuttle was let go.
const JogInput kReport {EV_SYN, SYN_REPORT, 0};
const JogInput kDropped {EV_SYN, SYN_DROPPED, 0};

struct DecodeCase
{
    const char *what;
    std::vector<JogInput> events;
    QList<qint32> codes;
};

// Sequences as the kernel delivers them for the Contour devices: the dial counter and the
// shuttle ride in every report while they are not 0, a value of 0 is never delivered.
const DecodeCase kDecodeCases[] = {
    {"the first report only sets the dial reference", {dial(37), kReport}, {}},
    {"one step forward, one back",
     {dial(10), kReport, dial(11), kReport, dial(10), kReport},
     {1, 0}},
    {"the counter wrapping from 255 to 1 gives two steps forward",
     {dial(254), kReport, dial(255), kReport, dial(1), kReport},
     {1, 1, 1}},
    {"the counter wrapping from 1 to 254 gives three steps back",
     {dial(1), kReport, dial(254), kReport},
     {0, 0, 0}},
    {"a fast turn gives one step per count",
     {dial(100), kReport, dial(104), kReport},
     {1, 1, 1, 1}},
    {"the unchanged counter in a button report gives no step",
     {dial(5), kReport, dial(5), key(BTN_MISC + 2, 1), kReport},
     {62}},
    {"shuttle positions from -7 to +7",
     {wheel(-7), kReport, wheel(3), kReport, wheel(7), kReport},
     {5, 15, 19}},
    {"a held shuttle is passed on once", {wheel(2), kReport, wheel(2), kReport}, {14}},
    {"the centre follows the shuttle's release", {wheel(-2), kReport, dial(9), kReport}, {10, 12}},
    {"the centre is passed on once", {wheel(1), kReport, kReport, kReport}, {13, 12}},
    {"no centre while the shuttle rests", {dial(3), kReport, dial(4), kReport}, {1}},
    {"a shuttle value beyond the ring is taken as its end", {wheel(40), kReport}, {19}},
    {"buttons count from 60 in kernel code order",
     {key(BTN_MISC, 1), kReport, key(BTN_MISC + 4, 1), kReport, key(BTN_MISC + 14, 1), kReport},
     {60, 64, 74}},
    {"releases and auto-repeat are ignored",
     {key(BTN_MISC + 5, 1), kReport, key(BTN_MISC + 5, 2), kReport, key(BTN_MISC + 5, 0), kReport},
     {65}},
    {"keyboard codes below the button range are ignored", {key(KEY_A, 1), kReport}, {}},
    {"dropped events make the next counter a new reference",
     {dial(10), kReport, kDropped, dial(20), kReport, dial(21), kReport},
     {1}},
};

} // namespace

TEST(JogDecoder, MapsRecordedSequencesOntoClientEvents)
{
    for (const DecodeCase &c : kDecodeCases) {
        SCOPED_TRACE(c.what);
        // A decoder kept from the case before would bring its dial reference along and add steps.
        remote::JogDecoder decoder;
        QList<qint32> codes;
        for (const JogInput &input : c.events)
            decoder.feed(input, codes);
        EXPECT_EQ(codes, c.codes);
    }
}

// Any event stream, however garbled, gives only codes the client knows, and the shuttle's
// codes always describe a ring that returns to the centre before it is reported there again.
TEST(JogDecoder, GivesOnlyClientCodesForAnyInput)
{
    // The fixed seed repeats the same stream, so a failure can be reproduced.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> type(0, 5);
    std::uniform_int_distribution<int> code(0, KEY_MAX);
    std::uniform_int_distribution<qint32> value(-300, 300);
    remote::JogDecoder decoder;
    QList<qint32> codes;
    for (int i = 0; i < 200000; ++i) {
        const int t = type(random);
        // Folding the code to 0 to 3 makes reports and drops frequent.
        JogInput input {quint16(t), quint16(t == EV_SYN ? code(random) % 4 : code(random)),
                        value(random)};
        // A random code would seldom hit the dial or the shuttle, so about half of the relative
        // events are steered to them.
        if (t == EV_REL && code(random) % 2)
            input.code = code(random) % 2 ? REL_WHEEL : REL_DIAL;
        decoder.feed(input, codes);
    }
    // With an empty list the loop below would check nothing.
    ASSERT_FALSE(codes.isEmpty());
    // The ring starts at its centre, so the first shuttle code may not be 12, and no later one may
    // repeat the one before.
    int lastShuttle = 12;
    for (const qint32 c : std::as_const(codes)) {
        const bool dialStep = c == 0 || c == 1;
        const bool shuttle = c >= 5 && c <= 19;
        const bool button = c >= 60 && c <= 60 + KEY_MAX - BTN_MISC;
        ASSERT_TRUE(dialStep || shuttle || button) << c;
        if (shuttle) {
            ASSERT_NE(c, lastShuttle);
            lastShuttle = c;
        }
    }
}
