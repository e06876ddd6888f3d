/*
 * Runs one TCP client link: it connects with a bounded wait, writes one-line commands and raises
 * received frames as signals. Bytes go from the socket in pieces into FMesajHavuz, which cuts
 * them, and the frames pass through the queue FCerceveler to OnMesajGeldi. FOkuyor keeps the read
 * loop from being entered twice, and FTurBekliyor keeps at most one later turn pending.
 * Connecting, disconnecting and an overflow each empty both the cutter and the queue.
 */
#include "TIstemciYonetim.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace {

QString SatirsizParca(QString Parca)
{
    Parca.replace(u'\r', u' ');
    Parca.replace(u'\n', u' ');
    return Parca;
}

} // namespace

TIstemciYonetim::TIstemciYonetim(QObject *parent)
    : QObject(parent)
{
    connect(&FIstemci, &QTcpSocket::connected, this, &TIstemciYonetim::IstemciConnected);
    connect(&FIstemci, &QTcpSocket::disconnected, this, &TIstemciYonetim::IstemciDisconnected);
    connect(&FIstemci, &QTcpSocket::readyRead, this, &TIstemciYonetim::IstemciKanalNesneRun);
    FIstemci.setReadBufferSize(kOkumaTamponu);
}

TIstemciYonetim::~TIstemciYonetim()
{
    // Otherwise abort() could emit disconnected and run IstemciDisconnected on an object already
    // being destroyed.
    FIstemci.disconnect(this);
    FIstemci.abort();
}

bool TIstemciYonetim::Baglan(const QString &Host, quint16 Port)
{
    if (FIstemci.state() != QAbstractSocket::UnconnectedState) {
        FIstemci.abort();
        if (FIstemci.state() != QAbstractSocket::UnconnectedState)
            FIstemci.waitForDisconnected(kBaglanmaSureMs);
    }
    FHost = Host;
    FPort = Port;
    FIstemci.connectToHost(Host, Port);
    // The connected signal is emitted inside this wait, so OnBaglandi is raised before Baglan
    // returns true.
    if (FIstemci.waitForConnected(kBaglanmaSureMs))
        return true;
    // An attempt that timed out may still be under way; aborting it keeps it from succeeding after
    // false was returned.
    FIstemci.abort();
    return false;
}

void TIstemciYonetim::BaglantiKes()
{
    FIstemci.disconnectFromHost();
}

bool TIstemciYonetim::Bagli() const
{
    return FIstemci.state() == QAbstractSocket::ConnectedState;
}

bool TIstemciYonetim::KomutGonder(const QString &Komut, const QString &Par1, const QString &Par2)
{
    if (!Bagli())
        return false;
    // "A", "x\ny" and an empty Par2 give "A x y " and CR LF: an empty part still keeps its
    // separator.
    const QByteArray satir = (SatirsizParca(Komut) + u' ' + SatirsizParca(Par1) + u' '
                              + SatirsizParca(Par2) + QStringLiteral("\r\n"))
                                 .toUtf8();
    // QTcpSocket queues the whole line or reports failure before queueing anything.
    return FIstemci.write(satir) == satir.size();
}

void TIstemciYonetim::IstemciConnected()
{
    // A half frame left from an earlier connection must never be glued to this one's first.
    FMesajHavuz.clear();
    FCerceveler.clear();
    Q_EMIT OnBaglandi();
}

void TIstemciYonetim::IstemciDisconnected()
{
    FMesajHavuz.clear();
    FCerceveler.clear();
    Q_EMIT OnBaglantiKesildi();
}

void TIstemciYonetim::IstemciKanalNesneRun()
{
    // A handler may open a dialog whose event loop delivers the next bytes: those wait in the
    // socket until the frames before them are handled, so frames are always handled in order.
    if (FOkuyor)
        return;
    // A handler may delete this object. After each raise the guard is checked, and the loop then
    // returns without touching a member, FOkuyor included.
    const QPointer<TIstemciYonetim> canli(this);
    FOkuyor = true;
    QElapsedTimer tur;
    tur.start();
    for (;;) {
        // Queued frames go out before more is read, so the queue never holds frames from more than
        // one piece.
        if (!FCerceveler.isEmpty()) {
            const studio::EngineFrame cerceve = FCerceveler.dequeue();
            DoMesajGeldi(cerceve.komut, cerceve.param, cerceve.body);
            if (!canli)
                return;
        } else if (Bagli() && FIstemci.bytesAvailable() > 0) {
            FCerceveler.append(FMesajHavuz.append(FIstemci.read(kOkumaParcasi)));
            if (FMesajHavuz.overflowed()) {
                CerceveSiniriAsildi();
                if (!canli)
                    return;
                break;
            }
        } else {
            break;
        }
        // Checked after each frame or piece, so one slow handler can overrun the budget. The timer
        // has to resume the work, because readyRead is not emitted again for bytes that are
        // already buffered.
        if (tur.elapsed() >= kTurSuresiMs) {
            SonrakiTur();
            break;
        }
    }
    FOkuyor = false;
}

void TIstemciYonetim::SonrakiTur()
{
    if (FTurBekliyor)
        return;
    FTurBekliyor = true;
    // Queued behind what the event loop has waiting (paints, input, timers).
    QTimer::singleShot(0, this, [this] {
        // Reset before the call, so that this run can ask for another turn itself.
        FTurBekliyor = false;
        IstemciKanalNesneRun();
    });
}

void TIstemciYonetim::CerceveSiniriAsildi()
{
    // Clearing also lifts the cutter's overflow state, without which it would ignore all further
    // bytes.
    FMesajHavuz.clear();
    FCerceveler.clear();
    Q_EMIT OnBaglantiDustu(QStringLiteral("Engine link dropped: %1 sent a frame longer than %2 MiB")
                               .arg(FHost)
                               .arg(studio::FrameCutter::kLargestFrame / (1024 * 1024)));
    FIstemci.abort();
}

void TIstemciYonetim::DoMesajGeldi(const QString &Komut, const QString &Param,
                                   const QByteArray &Mesaj)
{
    Q_EMIT OnMesajGeldi(Komut, Param, Mesaj);
}
