/*
 * Turns the events of the open jog devices into three Qt signals. The watcher reports device nodes
 * coming and going; each node that opens gets one entry in FDevices, and its events all pass
 * through one mapping function. An entry leaves the table when the watcher reports removal or the
 * device itself reports that it is lost.
 */
#include "TJogContour.h"

#include "jogdevice.h"
#include "jogwatcher.h"

#include <common/TProYardimci_Gunluk.h>

TJogContour::TJogContour(QObject *parent)
    : QObject(parent)
    , FWatcher(new remote::JogWatcher(this))
{
    // Connected before the scan so that devices it reports straight away are not missed.
    connect(FWatcher, &remote::JogWatcher::deviceAdded, this, &TJogContour::DeviceAdded);
    connect(FWatcher, &remote::JogWatcher::deviceRemoved, this, &TJogContour::DeviceRemoved);
    FWatcher->scan();
}

void TJogContour::Shuttle_OnInputEventCallback(qint32 lEvent, TJogContourCihaz Cihaz)
{
    // As an unsigned number a negative code becomes very large and falls through to the button
    // case. Codes 5 to 19 are centred on 12: 5 gives -7, 12 gives 0 and 19 gives +7.
    const auto code = quint32(lEvent);
    if (code == 0)
        Q_EMIT OnJogFark(-1, Cihaz);
    else if (code == 1)
        Q_EMIT OnJogFark(1, Cihaz);
    else if (code >= 5 && code <= 19)
        Q_EMIT OnJog(lEvent - 12, Cihaz);
    else
        Q_EMIT OnJogButon(lEvent, Cihaz);
}

void TJogContour::DeviceAdded(const QString &node, TJogContourCihaz kind)
{
    // A second report of an open node is ignored; inserting again would drop the table's pointer
    // to the first device.
    if (FDevices.contains(node))
        return;
    QString error;
    auto device = remote::JogDevice::open(node, kind, &error);
    if (!device) {
        TProYardimci::GunlukYaz(
            QStringLiteral("Jog device %1 cannot be opened: %2").arg(node, error));
        return;
    }
    remote::JogDevice *d = device.release();
    d->setParent(this);
    connect(d, &remote::JogDevice::clientEvent, this, &TJogContour::Shuttle_OnInputEventCallback);
    // The node is captured by value because the reference ends with this call.
    connect(d, &remote::JogDevice::lost, this, [this, node] { DeviceRemoved(node); });
    FDevices.insert(node, d);
}

// Safe to reach twice for one node: take returns null once the entry is gone.
void TJogContour::DeviceRemoved(const QString &node)
{
    // Deleted later: the device may be the one whose signal brought us here.
    if (remote::JogDevice *d = FDevices.take(node))
        d->deleteLater();
}
