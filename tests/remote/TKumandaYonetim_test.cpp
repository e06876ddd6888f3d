#include "programlog.h"
#include "testbed.h"

#include <remote/TKumandaYonetim.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QStringList portNames(const QList<TKumandaPort> &ports)
{
    QStringList names;
    for (const TKumandaPort &port : ports)
        names << port.Port;
    return names;
}

QStringList receiverPorts(const TKumandaYonetim &manager)
{
    QStringList names;
    for (const TKumanda *kumanda : manager.ListeKumandalar) {
        EXPECT_TRUE(kumanda->PortAktif());
        names << kumanda->KumandaPort.Port;
    }
    return names;
}

struct Receiver
{
    QString usb;
    QString tty;
};

// A receiver: USB 0483:A398 with its serial port on interface 0.
Receiver addReceiver(Testbed &bed, int usbPort, const QString &tty, bool withNode = true)
{
    const QString usb = bed.usbDevice(usbPort, "0483", "a398");
    return {usb, bed.tty(bed.usbInterface(usb, 0), tty, withNode)};
}

// The notices go out one at a time, each taken in by the manager before the next (the test bed's
// notice socket holds only a few), all well within 100 ms.
void plug(Testbed &bed, const Receiver &receiver)
{
    bed.uevent(receiver.tty, "add");
    QCoreApplication::processEvents();
}

void unplug(Testbed &bed, const Receiver &receiver)
{
    bed.uevent(receiver.tty, "remove");
    QCoreApplication::processEvents();
    bed.remove(receiver.usb);
    QCoreApplication::processEvents();
}

bool writeAll(int fd, const QByteArray &bytes)
{
    return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

} // namespace

// Each test names its ttys apart from the others': the serial port's lock files are shared by
// tests running in parallel.

TEST(TKumandaYonetim, ScanFindsExactlyTheKnownDevices)
{
    Testbed bed;
    addReceiver(bed, 1, "ttyQA0");
    bed.tty(bed.usbInterface(bed.usbDevice(2, "0483", "A398"), 0), "ttyQA1");

    const QString jog = bed.usbDevice(3, "2341", "8036");
    bed.tty(bed.usbInterface(jog, 0), "ttyQA2");
    bed.tty(bed.usbInterface(jog, 2), "ttyQA3"); // not the jog's interface 00

    const QString pen = bed.usbDevice(4, "062a", "4101");
    const QString penMouse = bed.usbInterface(pen, 0);
    bed.inputNode(penMouse, "event4", {"ID_INPUT=1", "ID_INPUT_MOUSE=1"});
    bed.inputNode(penMouse, "mouse0", {"ID_INPUT=1", "ID_INPUT_MOUSE=1"}); // not an event node
    bed.inputNode(bed.usbInterface(pen, 1), "event5", {"ID_INPUT_KEYBOARD=1"});

    const QString pedal = bed.usbInterface(bed.usbDevice(5, "1a86", "e026"), 0);
    bed.inputNode(pedal, "event6", {"ID_INPUT_KEY=1", "ID_INPUT_KEYBOARD=1"});
    bed.inputNode(pedal, "event7", {"ID_INPUT_MOUSE=1"});

    bed.inputNode(bed.usbInterface(bed.usbDevice(6, "0b33", "0020"), 0), "event8");
    const QString pro = bed.usbInterface(bed.usbDevice(7, "0b33", "0030"), 0);
    bed.inputNode(pro, "event9");
    bed.inputNode(pro, "event10");

    bed.tty(bed.usbInterface(bed.usbDevice(8, "0403", "6001"), 0), "ttyUSB0");
    bed.inputNode(bed.usbInterface(bed.usbDevice(9, "046d", "c52b"), 0), "event11",
                  {"ID_INPUT_MOUSE=1"});
    bed.tty(QStringLiteral("/sys/devices/platform/serial8250"), "ttyS0");

    TKumandaYonetim manager;
    manager.Guncelle();
    EXPECT_FALSE(manager.Guncelleniyor());

    EXPECT_EQ(portNames(manager.ListePortlar), (QStringList {"/dev/ttyQA0", "/dev/ttyQA1"}));
    EXPECT_EQ(receiverPorts(manager), (QStringList {"/dev/ttyQA0", "/dev/ttyQA1"}));
    EXPECT_TRUE(manager.ListeElcikler.isEmpty());

    struct Expected
    {
        TKumandaTur kind;
        const char *typeName, *model, *serial, *display;
    };
    const Expected expected[] = {
        {ktJog, "Jog", "Halvorn KT-7", "/dev/ttyQA2", "Jog"},
        {ktPen, "Pen", "Halvorn RW-3", "/dev/input/event4", "Pen"},
        {ktAyakPedal, "Foot Pedal", "Foot Switch FS3", "/dev/input/event6", "Pedal"},
        {ktJogContour, "Jog", "Shuttle Xpress", "/dev/input/event8", "Jog"},
        {ktJogContour, "Jog", "Shuttle Pro 2", "/dev/input/event9", "Jog"},
        {ktJogContour, "Jog", "Shuttle Pro 2", "/dev/input/event10", "Jog"},
    };
    ASSERT_EQ(manager.ListeUSB.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const TKumandaCihaz &c = manager.ListeUSB[qsizetype(i)];
        EXPECT_EQ(c.Tur, expected[i].kind);
        EXPECT_EQ(c.TurAd, QLatin1String(expected[i].typeName));
        EXPECT_EQ(c.Model, QLatin1String(expected[i].model));
        EXPECT_EQ(c.Seri, QLatin1String(expected[i].serial));
        EXPECT_EQ(c.CihazTip, QLatin1String(expected[i].display));
        EXPECT_EQ(c.Pil, 0);
        EXPECT_EQ(c.Mesafe, 0);
        EXPECT_EQ(c.ElcikZaman, 0u);
    }
}

TEST(TKumandaYonetim, PortThatFailsToOpenIsSkippedAndMessagesFlowInOrder)
{
    Testbed bed;
    addReceiver(bed, 1, "ttyQB0", false); // udev names it, but the node cannot be opened
    addReceiver(bed, 2, "ttyQB1");
    addReceiver(bed, 3, "ttyQB2");

    const ProgramLog log;
    TKumandaYonetim manager;
    manager.Guncelle();
    // The port that failed is logged once (test-bed nodes may add lines for settings a pseudo-
    // terminal does not take).
    const QString notFound
        = QStringLiteral("Comm Error (%1) :").arg(int(QSerialPort::DeviceNotFoundError));
    EXPECT_EQ(log.messages().filter(notFound).size(), 1) << log.messages().join("\n").toStdString();
    EXPECT_EQ(portNames(manager.ListePortlar),
              (QStringList {"/dev/ttyQB0", "/dev/ttyQB1", "/dev/ttyQB2"}));
    ASSERT_EQ(receiverPorts(manager), (QStringList {"/dev/ttyQB1", "/dev/ttyQB2"}));

    QStringList seen;
    QObject::connect(&manager, &TKumandaYonetim::OnKumandaOkundu, [&](TKumanda *sender) {
        seen << sender->KumandaPort.Port.right(1) + u':' + sender->KumandaMesaj.Elcik.Seri;
    });

    QSignalSpy read(&manager, &TKumandaYonetim::OnKumandaOkundu);
    const QByteArray handset = "Veri=Hiz\r\nATur=QN RFR\r\nKTur=QN RFC\r\nKMdl=H\r\nKBat=50\r\n";
    struct Piece
    {
        int receiver;
        QByteArray bytes;
    };
    const Piece pieces[] = {
        {0, "[qnp]" + handset + "KSeri=A\r\n[/qn"},
        {1, "[qnp]" + handset + "KSeri=A\r\nKBat=20"}, // the same handset through the other
        {0, "p]\r\n[qnp]" + handset + "KSeri=B[/qnp]"},
        {1, "\r\n[/qnp]\r\n[qnp]Veri=Hiz\r\nATur=QN RFR\r\nKTur=\r\nKSeri=C\r\n[/qnp]\r\n"},
    };
    for (const Piece &piece : pieces) {
        SCOPED_TRACE(piece.bytes.toStdString());
        TKumanda *kumanda = manager.ListeKumandalar[piece.receiver];
        QSignalSpy arrived(kumanda->findChild<QSerialPort *>(), &QSerialPort::readyRead);
        ASSERT_TRUE(writeAll(bed.ttyMaster(kumanda->KumandaPort.Port), piece.bytes));
        ASSERT_TRUE(arrived.wait(20000));
    }
    while (seen.size() < 4 && read.wait(20000)) { }
    EXPECT_EQ(seen, (QStringList {"1:A", "1:B", "2:A", "2:C"}));

    // One entry per handset (type code, model, serial); a message without a known handset kind
    // adds none. The entry holds the latest message that named it.
    ASSERT_EQ(manager.ListeElcikler.size(), 2);
    EXPECT_EQ(manager.ListeElcikler[0].Seri, "A");
    EXPECT_EQ(manager.ListeElcikler[0].Pil, 50); // the first KBat line counts
    EXPECT_EQ(manager.ListeElcikler[1].Seri, "B");
    EXPECT_EQ(manager.IndexOfHandset("QN RFC", "Halvorn H", "B"), 1);
    EXPECT_EQ(manager.IndexOfHandset("QN RFC", "Halvorn H", "Z"), -1);

    // A rescan reopens the receivers and keeps every handset seen so far.
    manager.Guncelle();
    EXPECT_EQ(receiverPorts(manager), (QStringList {"/dev/ttyQB1", "/dev/ttyQB2"}));
    EXPECT_EQ(manager.ListeElcikler.size(), 2);
}

TEST(TKumandaYonetim, BurstOfPlugNoticesGivesOneRescan)
{
    Testbed bed;
    TKumandaYonetim manager; // its monitor listens to the test bed
    manager.Guncelle();
    EXPECT_TRUE(manager.ListePortlar.isEmpty());
    QSignalSpy rescans(&manager, &TKumandaYonetim::Guncellendi);

    // Plug, unplug and plug again.
    const Receiver first = addReceiver(bed, 1, "ttyQC0");
    plug(bed, first);
    unplug(bed, first);
    const Receiver receiver = addReceiver(bed, 2, "ttyQC1");
    plug(bed, receiver);

    ASSERT_TRUE(rescans.wait(20000));
    EXPECT_EQ(portNames(manager.ListePortlar), QStringList {"/dev/ttyQC1"});
    EXPECT_EQ(receiverPorts(manager), QStringList {"/dev/ttyQC1"});

    // Every notice was in before the rescan: nothing further is due.
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager.findChild<QTimer *>("DonanimGuncelleSaat")->isActive());
    EXPECT_FALSE(manager.Guncelleniyor());
    EXPECT_EQ(rescans.count(), 1);

    // Unplugging it leaves no receiver after the next rescan.
    unplug(bed, receiver);
    ASSERT_TRUE(rescans.wait(20000));
    EXPECT_TRUE(manager.ListePortlar.isEmpty());
    EXPECT_TRUE(manager.ListeKumandalar.isEmpty());
}

TEST(TKumandaYonetim, DestroyedWhileRescanning)
{
    Testbed bed;
    addReceiver(bed, 1, "ttyQD0");
    auto manager = std::make_unique<TKumandaYonetim>();
    QSignalSpy started(manager->findChild<QTimer *>("DonanimGuncelleSaat"), &QTimer::timeout);
    manager->DonanimDegisti();
    ASSERT_TRUE(started.wait(20000));
    manager.reset(); // waits for the worker; its late hand-over is dropped
    QCoreApplication::processEvents();
}
