/*
 * Checks the status text built from a manager's device lists, the bounded handset list, and the
 * udev rules file that keeps ModemManager off the receivers. The status tests fill the manager's
 * lists by hand and compare the whole text, so element order, attribute order and the closing
 * carriage returns all count. Time is passed in as tick stamps and not read from a clock.
 */
#include <remote/TKumandaYonetim.h>
#include <remote/statuselements.h>

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// The current tick given to statusElements. Stamps are written as offsets from it, so an age is
// exact: kNow - 500 is 500 ticks old.
constexpr quint32 kNow = 100000;

TKumandaCihaz device(const char *tip, const char *turAd, const char *model, const char *seri,
                     qint32 pil, qint32 mesafe, quint32 zaman)
{
    TKumandaCihaz c;
    c.CihazTip = QLatin1String(tip);
    c.TurAd = QLatin1String(turAd);
    c.Model = QLatin1String(model);
    c.Seri = QLatin1String(seri);
    c.Pil = pil;
    c.Mesafe = mesafe;
    c.ElcikZaman = zaman;
    return c;
}

TKumanda *receiver(TKumandaYonetim &manager, const char *seri, quint32 userStamp)
{
    auto *kumanda = new TKumanda(&manager);
    kumanda->KumandaMesaj.CihazTip = QStringLiteral("RF Rcv");
    kumanda->KumandaMesaj.CihazTurAd = QStringLiteral("QN RFR");
    kumanda->KumandaMesaj.CihazModel = QStringLiteral("Halvorn R-2");
    kumanda->KumandaMesaj.CihazSeri = QLatin1String(seri);
    kumanda->KullaniciZaman = userStamp;
    return kumanda;
}

} // namespace

TEST(StatusElements, NoDevicesGiveNothing)
{
    TKumandaYonetim manager;
    EXPECT_EQ(remote::statusElements(manager, kNow), QString());
}

TEST(StatusElements, DevicesInListOrder)
{
    TKumandaYonetim manager;
    // Durum follows the age of the stamp. Here 500 and 1999 ticks give 2, 5000 ticks give 1, and a
    // stamp of 0, which is 100000 ticks old, gives 0.
    manager.ListeKumandalar = {receiver(manager, "R1", kNow - 500), receiver(manager, "R2", 0)};
    manager.ListeElcikler = {device("RF", "QN RFC", "Halvorn H", "K2", 80, 3, kNow - 5000),
                             device("Jog", "QN JOG", "Halvorn J", "K1", -1, -1, kNow - 1999)};
    // USB devices come out with neither battery, distance nor Durum, so their zeros here must not
    // show up in the text.
    manager.ListeUSB
        = {device("Pedal", "Foot Pedal", "Foot Switch FS3", "/dev/input/event6", 0, 0, 0),
           device("Jog", "Jog", "Shuttle Xpress", "/dev/input/event8", 0, 0, 0)};

    EXPECT_EQ(
        remote::statusElements(manager, kNow),
        "<KUMANDA Tip=\"RF Rcv\" TurAd=\"QN RFR\" Model=\"Halvorn R-2\" Seri=\"R1\" Durum=\"2\" "
        "/>\r"
        "<KUMANDA Tip=\"RF Rcv\" TurAd=\"QN RFR\" Model=\"Halvorn R-2\" Seri=\"R2\" Durum=\"0\" "
        "/>\r"
        "<KUMANDAELCIK Tip=\"RF\" TurAd=\"QN RFC\" Model=\"Halvorn H\" Seri=\"K2\" Pil=\"80\" "
        "Mesafe=\"3\" Durum=\"1\"/>\r"
        "<KUMANDAELCIK Tip=\"Jog\" TurAd=\"QN JOG\" Model=\"Halvorn J\" Seri=\"K1\" Pil=\"-1\" "
        "Mesafe=\"-1\" Durum=\"2\"/>\r"
        "<KUMANDAUSB Tip=\"Pedal\" TurAd=\"Foot Pedal\" Model=\"Foot Switch FS3\" "
        "Seri=\"/dev/input/event6\"/>\r"
        "<KUMANDAUSB Tip=\"Jog\" TurAd=\"Jog\" Model=\"Shuttle Xpress\" "
        "Seri=\"/dev/input/event8\"/>\r");
}

TEST(StatusElements, ValuesFromOutsideCannotBreakTheBlock)
{
    // A serial number sent by a receiver holding quotes, tags and line breaks stays inside its
    // attribute value.
    TKumandaYonetim manager;
    manager.ListeElcikler
        = {device("RF", "QN RFC", "Halvorn \"X\"", "a&b<c>\r\n</quillon>", 1, 1, 0)};
    // Quotes, ampersands and "<" become entities, while ">" may stay as it is inside an attribute
    // value. CR and LF become character references, because an XML parser would turn raw ones into
    // blanks.
    EXPECT_EQ(
        remote::statusElements(manager, kNow),
        "<KUMANDAELCIK Tip=\"RF\" TurAd=\"QN RFC\" Model=\"Halvorn &quot;X&quot;\" "
        "Seri=\"a&amp;b&lt;c>&#13;&#10;&lt;/quillon>\" Pil=\"1\" Mesafe=\"1\" Durum=\"0\"/>\r");
}

// Receivers report whatever handsets they hear: the list stays at 64, and a new handset takes
// the place of the one heard longest ago (stamps wrap at 2^32).
TEST(Handsets, ListKeepsAtMostSixtyFourDroppingTheOneHeardLongestAgo)
{
    QList<TKumandaCihaz> handsets;
    // The start lies 256 ticks below the wrap and the handsets are 10 ticks apart. Handset 25
    // still gets 0xFFFFFFFA, handset 26 gets 4. A plain search for the smallest stamp would
    // therefore drop handset 26, although handset 1 was heard longer ago; ages have to be taken as
    // unsigned differences.
    const quint32 start = 0xFFFFFF00u; // the tick count wraps while the list fills
    for (int i = 0; i < remote::kMaxHandsets; ++i) {
        const QByteArray seri = QByteArray::number(i);
        remote::addHandset(
            handsets,
            device("RF", "QN RFC", "Halvorn H", seri.constData(), 1, 1, start + quint32(i) * 10u));
    }
    ASSERT_EQ(handsets.size(), remote::kMaxHandsets);

    // Handset 0 is heard again, so handset 1 is now the one heard longest ago.
    const quint32 later = start + 10000u;
    remote::addHandset(handsets, device("RF", "QN RFC", "Halvorn H", "0", 2, 2, later));
    EXPECT_EQ(handsets.size(), remote::kMaxHandsets);
    // A known serial number is updated where it stands: the list does not grow, and the entry is
    // still the first one with its new battery value.
    EXPECT_EQ(handsets.first().Pil, 2);

    remote::addHandset(handsets, device("RF", "QN RFC", "Halvorn H", "new", 1, 1, later + 10u));
    ASSERT_EQ(handsets.size(), remote::kMaxHandsets);
    QStringList serials;
    for (const TKumandaCihaz &c : handsets)
        serials.append(c.Seri);
    // At this moment handset 1 is 10000 ticks old and handset 2 is 9990, while handset 0 was
    // refreshed 10 ticks ago. So 1 goes, and the new one is appended at the end.
    EXPECT_FALSE(serials.contains("1"));
    EXPECT_TRUE(serials.contains("0"));
    EXPECT_TRUE(serials.contains("2"));
    EXPECT_EQ(serials.last(), "new");
}

// The receivers' udev rule, as the build puts it beside the programs: ModemManager leaves both
// the hand-controller receivers and the jog receiver alone.
TEST(ReceiverRules, ModemManagerLeavesEveryReceiverAlone)
{
    QFile file(QStringLiteral(RECEIVER_RULES));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << RECEIVER_RULES;
    QList<QStringList> rules;
    // Blank lines and comment lines are left out. The rest is cut at comma and blank, so each list
    // entry is one whole match or assignment of the rule.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith('#'))
            rules.append(QString::fromUtf8(line).split(QStringLiteral(", ")));
    }
    for (const auto &[vendor, product] : {std::pair {"0483", "a398"}, std::pair {"2341", "8036"}}) {
        SCOPED_TRACE(std::string(vendor) + ":" + product);
        // contains() compares whole entries, so a different operator or other spacing in the rules
        // file makes the lookup fail.
        const auto matches = [&](const QStringList &rule) {
            return rule.contains(QStringLiteral("SUBSYSTEM==\"tty\""))
                && rule.contains(QStringLiteral("ATTRS{idVendor}==\"%1\"").arg(vendor))
                && rule.contains(QStringLiteral("ATTRS{idProduct}==\"%1\"").arg(product));
        };
        const auto rule = std::find_if(rules.cbegin(), rules.cend(), matches);
        // This has to stop the test, since the next line reads through the iterator.
        ASSERT_NE(rule, rules.cend());
        EXPECT_TRUE(rule->contains(QStringLiteral("ENV{ID_MM_DEVICE_IGNORE}=\"1\"")));
    }
}
