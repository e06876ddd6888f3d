/*
 * Drives TKumanda over a pseudo-terminal and checks how serial bytes become messages. Bytes
 * written to the master side raise readyRead on the QSerialPort inside TKumanda, which cuts them
 * into frames, fills KumandaMesaj and emits OnKumandaOkundu for each frame. The port name has to
 * be set before the port is opened. The waits on signal spies also run the event loop, without
 * which nothing would be read.
 */
#include "programlog.h"

#include <remote/TKumanda.h>

#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

// A pseudo-terminal pair standing in for a receiver: the receiver opens the slave side as its
// serial port, the test writes to the master side.
class PtyPair
{
public:
    PtyPair()
    {
        char name[256] = {};
        // If openpty fails the name stays empty, which is how a test can tell.
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_name = QString::fromLocal8Bit(name);
    }
    ~PtyPair()
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    // A copy would close the same descriptors a second time.
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    QString slaveName() const { return m_name; }
    // The receiver goes away: its side reads end of line-state, as when a USB device is pulled.
    void closeMaster()
    {
        ::close(m_master);
        // Keeps the destructor from closing this number again, when it may already belong to
        // another open file.
        m_master = -1;
    }
    bool write(const QByteArray &bytes) const
    {
        // A partial write counts as a failure too.
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_name;
};

} // namespace

TEST(TKumanda, FramesInPiecesReachTheHandlerOnceEachInOrder)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName().isEmpty());
    TKumanda kumanda;
    kumanda.KumandaPort.Port = pty.slaveName();
    ASSERT_TRUE(kumanda.PortAc());
    EXPECT_TRUE(kumanda.PortAktif());

    QStringList seen;
    QObject::connect(&kumanda, &TKumanda::OnKumandaOkundu, [&](TKumanda *sender) {
        EXPECT_EQ(sender, &kumanda);
        seen << sender->KumandaMesaj.CihazSeri;
    });
    auto *port = kumanda.findChild<QSerialPort *>();
    ASSERT_NE(port, nullptr);
    QSignalSpy arrived(port, &QSerialPort::readyRead);
    QSignalSpy read(&kumanda, &TKumanda::OnKumandaOkundu);

    // The cuts fall inside a value, inside an end marker and inside a name, and the fourth piece
    // both holds a whole frame and starts the next.
    const QList<QByteArray> pieces = {
        "[qnp]Veri=Hiz\r\nATur=QN J",
        "OG\r\nASeri=1\r\n[/qn",
        "p]\r\n[qnp]Veri=Hiz\r\nASeri=2[/qnp]",
        "[qnp]Veri=Hiz\r\nASeri=3[/qnp]\r\n[qnp]ASe",
        "ri=4\r\n[/qnp]\r\n",
    };
    for (const QByteArray &piece : pieces) {
        SCOPED_TRACE(piece.toStdString());
        ASSERT_TRUE(pty.write(piece));
        // Waiting here keeps two pieces from merging into one read.
        ASSERT_TRUE(arrived.wait(20000));
    }
    // The count is checked first because the frames may all have arrived during the waits above.
    while (read.count() < 4 && read.wait(20000)) { }
    EXPECT_EQ(seen, (QStringList {"1", "2", "3", "4"}));
    // Only the first frame had an ATur line, so the kind is not carried over to later messages.
    EXPECT_EQ(kumanda.KumandaMesaj.CihazTur, ktYok);
    // The last frame has no Veri line, yet it moves the user stamp to its own time.
    EXPECT_EQ(kumanda.KullaniciZaman, kumanda.KumandaMesaj.Zaman);
}

TEST(TKumanda, MissingPortDoesNotOpenAndIsLogged)
{
    const ProgramLog log;
    TKumanda kumanda;
    kumanda.KumandaPort.Port = QStringLiteral("/dev/quillon-no-such-port");
    EXPECT_FALSE(kumanda.PortAc());
    EXPECT_FALSE(kumanda.PortAktif());
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^Comm Error \(\d+\) :\S.*$)").match(messages[0]).hasMatch())
        << messages[0].toStdString();
}

TEST(TKumanda, PortAktifOpensAndCloses)
{
    PtyPair pty;
    TKumanda kumanda;
    kumanda.KumandaPort.Port = pty.slaveName();
    kumanda.SetPortAktif(true);
    EXPECT_TRUE(kumanda.PortAktif());
    kumanda.SetPortAktif(false);
    EXPECT_FALSE(kumanda.PortAktif());
}

TEST(TKumanda, BytesWaitInThePortUntilSomeoneListens)
{
    PtyPair pty;
    TKumanda kumanda;
    kumanda.KumandaPort.Port = pty.slaveName();
    ASSERT_TRUE(kumanda.PortAc());
    QSignalSpy arrived(kumanda.findChild<QSerialPort *>(), &QSerialPort::readyRead);
    ASSERT_TRUE(pty.write("[qnp]ASeri=1[/qnp]\r\n"));
    ASSERT_TRUE(arrived.wait(20000));
    // readyRead has fired, but with no listener on OnKumandaOkundu the bytes are left unread.
    EXPECT_TRUE(kumanda.KumandaMesaj.CihazSeri.isEmpty());

    QSignalSpy read(&kumanda, &TKumanda::OnKumandaOkundu);
    ASSERT_TRUE(pty.write("[qnp]ASeri=2[/qnp]\r\n"));
    ASSERT_TRUE(read.wait(20000));
    while (read.count() < 2 && read.wait(20000)) { }
    // The second write brings one frame; the other is the one that had been waiting, and it is
    // read first.
    EXPECT_EQ(read.count(), 2);
    EXPECT_EQ(kumanda.KumandaMesaj.CihazSeri, "2");
}

TEST(TKumanda, VanishedDeviceClosesItsPortAndIsLoggedOnce)
{
    const ProgramLog log;
    PtyPair pty;
    TKumanda kumanda;
    kumanda.KumandaPort.Port = pty.slaveName();
    ASSERT_TRUE(kumanda.PortAc());
    // An empty handler is enough: TKumanda reads its port only while something is connected to
    // this signal.
    QObject::connect(&kumanda, &TKumanda::OnKumandaOkundu, [](TKumanda *) {});
    QSignalSpy failed(kumanda.findChild<QSerialPort *>(), &QSerialPort::errorOccurred);
    pty.closeMaster();
    // Ends when the port has closed, or when no further error arrives within 20 seconds.
    while (kumanda.PortAktif() && failed.wait(20000)) { }
    EXPECT_FALSE(kumanda.PortAktif());
    // Logged once, not once per poll of the dead line.
    EXPECT_EQ(log.messages().filter("Comm Error (").size(), 1)
        << log.messages().join("\n").toStdString();
}
