#pragma once

#include "TKumanda.h"
#include "TKumandaMesaj.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

class QThread;

namespace remote {
class DeviceMonitor;
struct DeviceScan;

// The most handsets the manager keeps: receivers report whatever handsets they hear, so a
// stream of made-up serial numbers must not grow the list without end.
inline constexpr int kMaxHandsets = 64;

// Puts a reported handset into the list: in place of the entry with its type, model and serial
// number, else appended; when the list is full, the handset heard longest ago makes room.
void addHandset(QList<TKumandaCihaz> &handsets, const TKumandaCihaz &handset);
} // namespace remote

// The engine's remote-control manager: finds the receivers' serial ports and the known USB
// controllers, keeps one open TKumanda per receiver port, collects the handsets the receivers
// report, and passes every decoded message on through OnKumandaOkundu.
//
// Main thread: the lists, the receivers, the udev monitor and the debounce timer live there. A
// device notice restarts the 200 ms timer; when it fires, a worker thread enumerates the devices
// and hands the plain result back to the main thread, which closes and opens the ports and swaps
// the lists in one step, so no reader ever sees a half-built list. The destructor waits for the
// worker, so the manager outlives it.
class TKumandaYonetim : public QObject
{
    Q_OBJECT

public:
    explicit TKumandaYonetim(QObject *parent = nullptr);
    ~TKumandaYonetim() override;

    // One full rescan on the calling (main) thread.
    void Guncelle();
    // Restarts the debounce: a burst of notices leads to one rescan 200 ms after the last.
    void DonanimDegisti();
    bool Guncelleniyor() const { return FGuncelleniyor; }

    // Written by the manager only, on the main thread.
    QList<TKumandaPort> ListePortlar; // receiver ports of the last rescan
    QList<TKumanda *> ListeKumandalar; // open receivers, owned by the manager
    QList<TKumandaCihaz> ListeElcikler; // the handsets reported since creation, at most 64
    QList<TKumandaCihaz> ListeUSB; // USB controllers of the last rescan

    int IndexOfHandset(const QString &TurAd, const QString &Model, const QString &Seri) const;
    int IndexOfPort(const QString &Port) const;

Q_SIGNALS:
    void OnKumandaOkundu(TKumanda *Sender);
    // The lists of a rescan are in place.
    void Guncellendi();

private:
    void DonanimGuncelleSaat_OnTimer();
    void GuncellemeUygula(const remote::DeviceScan &Scan);
    void KumandalariSil();
    void GuncelleKumandalar();
    void KumandaEkle(const TKumandaPort &Port);
    void ElcikEkle(TKumanda *Kumanda);
    void Kumanda_OnKumandaOkundu(TKumanda *Sender);

    QTimer DonanimGuncelleSaat;
    remote::DeviceMonitor *Denetci;
    std::unique_ptr<QThread> FIsci; // the rescan worker of the last hot-plug rescan
    bool FGuncelleniyor = false;
    bool FYenidenTara = false; // a notice's rescan came due while another ran
};
