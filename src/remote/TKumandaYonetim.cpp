/*
 * Keeps one open receiver per detected port and passes the receivers' messages on. A device notice
 * starts the debounce timer, its slot runs the scan on a worker, and the queued result is applied
 * on this object's thread; Guncelle takes the same path without timer or worker. FGuncelleniyor
 * admits one scan at a time, from its start until its result is applied, and FYenidenTara
 * remembers a timer that fired meanwhile. The handset list is fed from messages and outlives the
 * rescans that replace the receivers.
 */
#include "TKumandaYonetim.h"

#include "udevdevices.h"

#include <common/TProYardimci_Gunluk.h>

#include <QThread>

#include <algorithm>

TKumandaYonetim::TKumandaYonetim(QObject *parent)
    : QObject(parent)
    , DonanimGuncelleSaat(this)
    , Denetci(new remote::DeviceMonitor(this))
{
    DonanimGuncelleSaat.setObjectName(QStringLiteral("DonanimGuncelleSaat"));
    DonanimGuncelleSaat.setSingleShot(true);
    DonanimGuncelleSaat.setInterval(200);
    connect(&DonanimGuncelleSaat, &QTimer::timeout, this,
            &TKumandaYonetim::DonanimGuncelleSaat_OnTimer);
    connect(Denetci, &remote::DeviceMonitor::changed, this, &TKumandaYonetim::DonanimDegisti);
    if (const auto started = Denetci->start(); !started)
        TProYardimci::GunlukYaz(QStringLiteral("Controller Exception: ") + started.error());
}

TKumandaYonetim::~TKumandaYonetim()
{
    // The worker's lambda uses this object, so the thread must finish before any member goes; the
    // receivers are closed after that.
    DonanimGuncelleSaat.stop();
    if (FIsci)
        FIsci->wait(); // its hand-over to this object is dropped with the object
    KumandalariSil();
}

void TKumandaYonetim::Guncelle()
{
    if (FGuncelleniyor)
        return;
    FGuncelleniyor = true;
    GuncellemeUygula(remote::scanDevices());
}

void TKumandaYonetim::DonanimDegisti()
{
    DonanimGuncelleSaat.start(); // restarts a running timer
}

void TKumandaYonetim::DonanimGuncelleSaat_OnTimer()
{
    if (FGuncelleniyor) {
        FYenidenTara = true; // the change may have come after the running scan looked
        return;
    }
    FGuncelleniyor = true;
    // The flag is clear once the result is applied, yet the thread itself may still be winding
    // down, and destroying a QThread that runs aborts the program.
    if (FIsci)
        FIsci->wait(); // finished already: it handed over its result
    FIsci.reset(QThread::create([this] {
        const remote::DeviceScan scan = remote::scanDevices();
        QMetaObject::invokeMethod(
            this, [this, scan] { GuncellemeUygula(scan); }, Qt::QueuedConnection);
    }));
    FIsci->start();
}

void TKumandaYonetim::GuncellemeUygula(const remote::DeviceScan &Scan)
{
    if (Scan.ports) {
        ListePortlar = *Scan.ports;
        // Every successful port scan reopens all receivers, unchanged ports included. The old ones
        // must go first: IndexOfPort would otherwise find them and GuncelleKumandalar would skip
        // their ports.
        KumandalariSil();
        GuncelleKumandalar();
    } else {
        // The open receivers stay as they are until a scan succeeds.
        ListePortlar.clear();
        TProYardimci::GunlukYaz(QStringLiteral("Controller Exception: ") + Scan.ports.error());
    }
    if (Scan.usb) {
        ListeUSB = *Scan.usb;
    } else {
        ListeUSB.clear();
        TProYardimci::GunlukYaz(QStringLiteral("Controller Exception: ") + Scan.usb.error());
    }
    // Cleared before the signal, so a slot of Guncellendi can call Guncelle and is not turned
    // away.
    FGuncelleniyor = false;
    Q_EMIT Guncellendi();
    if (FYenidenTara) {
        FYenidenTara = false;
        DonanimGuncelleSaat_OnTimer();
    }
}

void TKumandaYonetim::KumandalariSil()
{
    // The list is emptied before the first delete, so code reached from a receiver's destructor
    // finds no dangling pointer in it.
    const QList<TKumanda *> receivers = std::exchange(ListeKumandalar, {});
    for (TKumanda *kumanda : receivers)
        delete kumanda; // closes its port
}

void TKumandaYonetim::GuncelleKumandalar()
{
    for (const TKumandaPort &port : std::as_const(ListePortlar)) {
        if (IndexOfPort(port.Port) < 0)
            KumandaEkle(port);
    }
}

void TKumandaYonetim::KumandaEkle(const TKumandaPort &Port)
{
    // A port that does not open is logged by the receiver and skipped; the next ports still get
    // their receivers.
    auto *kumanda = new TKumanda(this);
    kumanda->KumandaPort = Port;
    if (!kumanda->PortAc()) {
        delete kumanda;
        return;
    }
    ListeKumandalar.append(kumanda);
    connect(kumanda, &TKumanda::OnKumandaOkundu, this, &TKumandaYonetim::Kumanda_OnKumandaOkundu);
}

void TKumandaYonetim::ElcikEkle(TKumanda *Kumanda)
{
    const TKumandaCihaz &elcik = Kumanda->KumandaMesaj.Elcik;
    if (elcik.Tur == ktYok)
        return;
    remote::addHandset(ListeElcikler, elcik);
}

void remote::addHandset(QList<TKumandaCihaz> &handsets, const TKumandaCihaz &handset)
{
    for (TKumandaCihaz &c : handsets) {
        if (c.TurAd == handset.TurAd && c.Model == handset.Model && c.Seri == handset.Seri) {
            c = handset;
            return;
        }
    }
    if (handsets.size() >= kMaxHandsets) {
        // Stamps wrap at 2^32: the age is the unsigned difference to the new one.
        const auto age = [&handset](const TKumandaCihaz &c) {
            // With a new stamp of 100, an entry stamped 4294967290 has the age 106, although its
            // number is larger.
            return quint32(handset.ElcikZaman - c.ElcikZaman);
        };
        // Of entries equally old the first in the list goes. Later entries move down one place, so
        // an index from IndexOfHandset does not survive this.
        handsets.erase(std::max_element(
            handsets.begin(), handsets.end(),
            [&age](const TKumandaCihaz &a, const TKumandaCihaz &b) { return age(a) < age(b); }));
    }
    handsets.append(handset);
}

void TKumandaYonetim::Kumanda_OnKumandaOkundu(TKumanda *Sender)
{
    // Stored first, so a slot of OnKumandaOkundu already finds the message's handset in
    // ListeElcikler.
    ElcikEkle(Sender);
    Q_EMIT OnKumandaOkundu(Sender);
}

int TKumandaYonetim::IndexOfHandset(const QString &TurAd, const QString &Model,
                                    const QString &Seri) const
{
    for (int i = 0; i < ListeElcikler.size(); ++i) {
        const TKumandaCihaz &c = ListeElcikler[i];
        if (c.TurAd == TurAd && c.Model == Model && c.Seri == Seri)
            return i;
    }
    return -1;
}

int TKumandaYonetim::IndexOfPort(const QString &Port) const
{
    for (int i = 0; i < ListeKumandalar.size(); ++i) {
        if (ListeKumandalar[i]->KumandaPort.Port == Port)
            return i;
    }
    return -1;
}
