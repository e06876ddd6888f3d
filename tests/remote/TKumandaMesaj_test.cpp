/*
 * Feeds ParseMessage text bodies made of Name=Value lines and checks the TKumandaMesaj it fills,
 * then checks the display names and the activity state worked out from time stamps. The parser is
 * reached through decode, which passes a fixed clock and an earlier message, so a test can see
 * both what a frame resets and what it carries over. Several tests loop over a table of cases,
 * with SCOPED_TRACE naming the row that failed. The language test changes the global TAyar record,
 * which the other tests share, and so has to put it back.
 */
#include <remote/TKumandaMesaj.h>

#include <common/TAyar.h>
#include <common/TProYardimci_Dil.h>
#include <support/tempdir.h>

#include <gtest/gtest.h>

namespace {

constexpr quint32 kNow = 5000;

// previous is a copy that the parser updates and decode returns, so the caller's message stays as
// it was. userStamp goes in as the earlier stamp and comes back with the parser's result; without
// it the stamp starts at 0 and is dropped.
TKumandaMesaj decode(const QString &body, TKumandaMesaj previous = {}, quint32 *userStamp = nullptr)
{
    quint32 stamp = userStamp ? *userStamp : 0;
    ParseMessage(body, kNow, previous, stamp);
    if (userStamp)
        *userStamp = stamp;
    return previous;
}

// Ends with a line break so that a test can append further lines. The RF receiver with an RF
// handset selects the absolute speed in KomHiz; kJogReceiver names no handset and gets the step in
// KomHizF from the receiver's type alone.
const QString kRfHandset = QStringLiteral("Veri=Hiz\r\nATur=QN RFR\r\nKTur=QN RFC\r\n");
const QString kJogReceiver = QStringLiteral("Veri=Hiz\nATur=QN JOG\n");

} // namespace

TEST(ParseMessage, ReadsReceiverAndHandset)
{
    // The line ends are mixed on purpose: a lone CR before KMdl and a lone LF before KSeri must
    // each end a line, just as CR LF does.
    const TKumandaMesaj m = decode(QStringLiteral(
        "Veri=Hiz\r\nATur=QN RFR\r\nAMdl=R-2\r\nASeri=A17\r\nKTur=QN RFC\rKMdl=H-5\nKSeri=K9\r\n"
        "KBat=80\r\nKMsf=2\r\nKomHiz=10\r\nKomBtn=0"));
    EXPECT_EQ(m.Zaman, kNow);
    EXPECT_EQ(m.VeriTur, "Hiz");
    EXPECT_EQ(m.CihazTurAd, "QN RFR");
    EXPECT_EQ(m.CihazTur, ktRfAlici);
    EXPECT_EQ(m.CihazModel, "Halvorn R-2");
    EXPECT_EQ(m.CihazSeri, "A17");
    EXPECT_EQ(m.CihazTip, "RF Rcv");
    EXPECT_EQ(m.Elcik.ElcikZaman, kNow);
    EXPECT_EQ(m.Elcik.TurAd, "QN RFC");
    EXPECT_EQ(m.Elcik.Tur, ktRfElcik);
    EXPECT_EQ(m.Elcik.Model, "Halvorn H-5");
    EXPECT_EQ(m.Elcik.Seri, "K9");
    EXPECT_EQ(m.Elcik.CihazTip, "RF");
    EXPECT_EQ(m.Elcik.Pil, 80);
    EXPECT_EQ(m.Elcik.Mesafe, 2);
    EXPECT_TRUE(m.HizVeriMevcut);
    // The speed is 16 minus the position, so KomHiz=10 gives 6.
    EXPECT_EQ(m.Hiz, 6);
    EXPECT_EQ(m.HizFark, 0);
}

TEST(ParseMessage, DeviceTextsLoseControlCharacters)
{
    // An escape sequence, a bell, a tab, a NUL and a C1 control from a receiver never reach the
    // status block or the device list.
    QString body = QStringLiteral("Veri=Hiz\nATur=QN RFR\nAMdl=R\x1b[2J-2\nASeri=A\t1\x07"
                                  "7\n"
                                  "KTur=QN\x7f RFC\nKMdl=H-5\u0085\nKSeri=K");
    // The NUL goes between K and 9, so the serial K9 also shows that the text after a NUL is still
    // read.
    body += QChar(0);
    body += QStringLiteral("9");
    const TKumandaMesaj m = decode(body);
    // Only the escape character itself is removed; the printable "[2J" that follows it stays.
    EXPECT_EQ(m.CihazModel, "Halvorn R[2J-2");
    // The literal is split after the bell because a hex escape takes in every hex digit that
    // follows, and the 7 of the serial would become part of it.
    EXPECT_EQ(m.CihazSeri, "A17");
    EXPECT_EQ(m.Elcik.TurAd, "QN RFC");
    // The kind is still found, so the code is compared after the DEL character has been taken out.
    EXPECT_EQ(m.Elcik.Tur, ktRfElcik);
    EXPECT_EQ(m.Elcik.Model, "Halvorn H-5");
    EXPECT_EQ(m.Elcik.Seri, "K9");
}

TEST(ParseMessage, ValueRules)
{
    // Names ignore letter case, the first line of a name counts, the value is untrimmed text
    // after the first "=", and a missing model keeps the blank after the maker's name.
    const TKumandaMesaj m = decode(QStringLiteral("veri=a=b\r\nVERI=second\r\nASeri= 7 \r\n"));
    EXPECT_EQ(m.VeriTur, "a=b");
    EXPECT_EQ(m.CihazSeri, " 7 ");
    EXPECT_EQ(m.CihazModel, "Halvorn ");
}

TEST(ParseMessage, TypeCodes)
{
    struct Case
    {
        const char *code;
        TKumandaTur kind;
        const char *display;
    };
    // A code has to match exactly: lower case or a trailing blank gives ktYok. QN BTC has a kind
    // but an empty display text, so an empty text does not mean an unknown kind.
    const Case cases[] = {
        {"QN JOG", ktJog, "Jog"},
        {"QN RFR", ktRfAlici, "RF Rcv"},
        {"QN RFC", ktRfElcik, "RF"},
        {"QN BTC", ktBtElcik, ""},
        {"QN FOOT", ktAyakPedal, "Pedal"},
        {"QN PEN", ktPen, "Pen"},
        {"qn jog", ktYok, ""},
        {"", ktYok, ""},
        {"QN JOG ", ktYok, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // arg() replaces both %1 marks, so each code is tried as a receiver and as a handset.
        const TKumandaMesaj m
            = decode(QStringLiteral("ATur=%1\nKTur=%1").arg(QLatin1String(c.code)));
        EXPECT_EQ(m.CihazTur, c.kind);
        EXPECT_EQ(m.CihazTip, QLatin1String(c.display));
        EXPECT_EQ(m.Elcik.Tur, c.kind);
        EXPECT_EQ(m.Elcik.CihazTip, QLatin1String(c.display));
    }
}

TEST(KindDisplayName, FollowsTheLoadedLanguage)
{
    testsupport::TempDir dir;
    TAyar &record = TAyar::Global();
    const QString programFolder = record.DizinProgram;
    // DilYukle looks for Lang/XX.lang below this folder, so it has to be set before the load.
    record.DizinProgram = dir.path() + "/";
    dir.write("Lang/XX.lang", "[General]\nDeviceTypeJog=Kol\nDeviceTypePen=\n");
    ASSERT_TRUE(TProYardimci::DilYukle("XX"));

    EXPECT_EQ(KindDisplayName("QN JOG"), "Kol");
    EXPECT_EQ(KindDisplayName("QN PEN"), ""); // an empty text in the file stays empty
    // The file has no entry for this kind, so the default text stays, unlike the empty entry for
    // the pen.
    EXPECT_EQ(KindDisplayName("QN RFC"), "RF");
    EXPECT_EQ(KindDisplayName("QN BTC"), "");

    // Later tests use the same record. TypeCodes, for one, expects "Jog" and would fail if "Kol"
    // were still loaded.
    record.Free();
    record.DizinProgram = programFolder;
}

TEST(ParseMessage, RfSpeedPositions)
{
    struct Case
    {
        const char *line;
        bool reported;
        qint32 speed;
    };
    // Positions 0 to 32 map to 16 down to -16, so 31 gives -15. A missing, malformed or
    // out-of-range position also gives 16, the same as a real position 0, and only HizVeriMevcut
    // tells the two apart.
    const Case cases[] = {
        {"KomHiz=0", true, 16},
        {"KomHiz=16", true, 0},
        {"KomHiz=32", true, -16},
        {"KomHiz=31", true, -15},
        {"", false, 16},
        {"KomHiz=", false, 16},
        {"KomHiz=abc", false, 16},
        {"KomHiz=-1", false, 16},
        {"KomHiz=-7", false, 16},
        // Regression: a corrupt position above 32 used to count as reported at full speed.
        {"KomHiz=33", false, 16},
        {"KomHiz=99999", false, 16},
        {"KomHiz=99999999999", false, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const TKumandaMesaj m = decode(kRfHandset + QLatin1String(c.line));
        EXPECT_EQ(m.HizVeriMevcut, c.reported);
        EXPECT_EQ(m.Hiz, c.speed);
        EXPECT_EQ(m.HizFark, 0);
    }
}

TEST(ParseMessage, JogSteps)
{
    struct Case
    {
        QString body;
        qint32 step;
    };
    // The step is KomHizF with its sign turned, accepted from -128 to 127. So -128 gives 128,
    // while 128 is refused and gives 0 instead of wrapping. A jog handset behind an RF receiver
    // and a foot pedal follow the same rule.
    const Case cases[] = {
        {kJogReceiver + "KomHizF=5", -5},
        {kJogReceiver + "KomHizF=-128", 128},
        {kJogReceiver + "KomHizF=127", -127},
        {kJogReceiver + "KomHizF=128", 0},
        {kJogReceiver + "KomHizF=200", 0},
        {kJogReceiver + "KomHizF=x", 0},
        {"Veri=Hiz\nATur=QN RFR\nKTur=QN JOG\nKomHizF=3", -3},
        {"Veri=Hiz\nATur=QN FOOT\nKomHizF=3", -3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        TKumandaMesaj previous;
        // Not 0, so the test shows that a jog message clears the absolute speed.
        previous.Hiz = 9;
        const TKumandaMesaj m = decode(c.body, previous);
        EXPECT_EQ(m.HizFark, c.step);
        EXPECT_EQ(m.Hiz, 0);
        EXPECT_FALSE(m.HizVeriMevcut);
    }
}

TEST(ParseMessage, BatteryAndDistance)
{
    struct Case
    {
        QString body;
        qint32 battery;
        qint32 distance;
    };
    // Battery is accepted up to 100 and distance up to 3; one more, or text that is no number,
    // gives -1 for unknown. The jog row has valid numbers, so there the receiver type alone causes
    // the -1.
    const Case cases[] = {
        {kRfHandset + "KBat=100\nKMsf=3", 100, 3},
        {kRfHandset + "KBat=101\nKMsf=4", -1, -1},
        {kRfHandset + "KBat=-1\nKMsf=-1", -1, -1},
        {kRfHandset + "KBat=-2\nKMsf=x", -1, -1},
        {kRfHandset, -1, -1},
        {kJogReceiver + "KBat=50\nKMsf=2", -1, -1}, // only RF receivers report them
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const TKumandaMesaj m = decode(c.body);
        EXPECT_EQ(m.Elcik.Pil, c.battery);
        EXPECT_EQ(m.Elcik.Mesafe, c.distance);
    }
}

TEST(ParseMessage, OtherHandsetKeepsSpeeds)
{
    TKumandaMesaj previous;
    // These values differ from a reset (0) and from what the frame's own lines would give (16 and
    // -9), so either mistake would show.
    previous.Hiz = 7;
    previous.HizFark = -3;
    const TKumandaMesaj m = decode(
        QStringLiteral("Veri=Hiz\nATur=QN RFR\nKTur=QN PEN\nKomHiz=0\nKomHizF=9"), previous);
    EXPECT_EQ(m.Hiz, 7);
    EXPECT_EQ(m.HizFark, -3);
    EXPECT_FALSE(m.HizVeriMevcut);
}

TEST(ParseMessage, Buttons)
{
    struct Case
    {
        const char *value;
        bool left, right, down, up, pot, any;
    };
    // The value is a bit mask: 1 left, 2 right, 4 down, 8 up, 16 pot, and 8 sets pot as well.
    // Above 31 the whole value is refused: 40 is 32 + 8, yet up stays false.
    const Case cases[] = {
        {"0", false, false, false, false, false, false},
        {"1", true, false, false, false, false, true},
        {"2", false, true, false, false, false, true},
        {"4", false, false, true, false, false, true},
        {"8", false, false, false, true, true, true},
        {"16", false, false, false, false, true, true},
        {"31", true, true, true, true, true, true},
        {"32", false, false, false, false, false, false},
        {"40", false, false, false, false, false, false},
        {"-1", false, false, false, false, false, false},
        {"x", false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const TKumandaMesaj m = decode(kJogReceiver + "KomBtn=" + QLatin1String(c.value));
        EXPECT_EQ(m.TusSola, c.left);
        EXPECT_EQ(m.TusSaga, c.right);
        EXPECT_EQ(m.TusAsagi, c.down);
        EXPECT_EQ(m.TusYukari, c.up);
        EXPECT_EQ(m.TusPot, c.pot);
        EXPECT_EQ(m.TuslarBasili, c.any);
    }
}

TEST(ParseMessage, InformationFrameKeepsButtonsAndUserStamp)
{
    TKumandaMesaj previous;
    previous.TusAsagi = true;
    previous.TuslarBasili = true;
    previous.Hiz = 5;
    previous.HizFark = 2;
    previous.HizVeriMevcut = true;
    previous.Elcik.Pil = 70;
    quint32 userStamp = 1234;
    const TKumandaMesaj m = decode(QStringLiteral("Veri=Bilgi\r\n"), previous, &userStamp);
    EXPECT_EQ(m.VeriTur, "Bilgi");
    EXPECT_EQ(m.Elcik.Pil, -1);
    EXPECT_EQ(m.Elcik.Mesafe, -1);
    // An information frame resets speeds, battery and distance, but leaves the buttons as the
    // earlier message had them.
    EXPECT_EQ(m.Hiz, 0);
    EXPECT_EQ(m.HizFark, 0);
    EXPECT_FALSE(m.HizVeriMevcut);
    EXPECT_TRUE(m.TusAsagi);
    EXPECT_TRUE(m.TuslarBasili);
    EXPECT_EQ(userStamp, 1234u);
    EXPECT_EQ(m.Zaman, kNow);

    // "Bilgi" is matched with letter case: "bilgi" is a user message.
    decode(QStringLiteral("Veri=bilgi"), previous, &userStamp);
    EXPECT_EQ(userStamp, kNow);
}

TEST(DeviceActivityState, AgesOfAStamp)
{
    struct Case
    {
        const char *what;
        quint32 stamp;
        quint32 now;
        quint8 state;
    };
    // An age below 2000 ms gives 2, below 20000 ms gives 1, and anything older 0. Ages are
    // unsigned differences, so they survive the wrap of the 32-bit clock: 0xFFFFFC18 lies 1000
    // before the wrap, and with now at 500 the age is 1500.
    const Case cases[] = {
        {"never", 0, 100000, 0},
        {"just now", 50000, 50000, 2},
        {"1999 ms", 50000, 51999, 2},
        {"2000 ms", 50000, 52000, 1},
        {"19999 ms", 50000, 69999, 1},
        {"20000 ms", 50000, 70000, 0},
        {"1500 ms across the wrap", 0xFFFFFC18u, 500, 2},
        {"2500 ms across the wrap", 0xFFFFFC18u, 1500, 1},
        {"20000 ms across the wrap", 0xFFFFF830u, 18000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DeviceActivityState(c.stamp, c.now), c.state);
    }
}

TEST(DeviceActivityState, FreshStampOfTheClockIsActive)
{
    const quint32 now = KumandaTickCount();
    // A stamp of 0 stands for "never", so at that one tick a fresh stamp could not count as
    // active.
    if (now == 0)
        GTEST_SKIP() << "the tick count is at its wrap";
    EXPECT_EQ(DeviceActivityState(now), 2);
}
