#pragma once

#include "TJogContourCihaz.h"

#include <QHash>
#include <QObject>

namespace remote {
class JogDevice;
class JogWatcher;
} // namespace remote

// The jog client of the engine: reads every Contour jog device (ShuttlePRO, ShuttleXpress,
// ShuttlePRO v2) that is plugged in now or later and raises one event per jog step, shuttle
// position and button press. Lives on the main thread, where its events arrive. A device that
// cannot be opened (for instance without access) is logged and left out.
class TJogContour : public QObject
{
    Q_OBJECT

public:
    explicit TJogContour(QObject *parent = nullptr);

    // Maps one client event code onto the three events (codes compared as unsigned numbers).
    void Shuttle_OnInputEventCallback(qint32 lEvent, TJogContourCihaz Cihaz);

Q_SIGNALS:
    // One step of the jog dial: Deger -1 or +1.
    void OnJogFark(int Deger, TJogContourCihaz Cihaz);
    // The shuttle ring's position: Deger -7..+7, 0 = centre.
    void OnJog(int Deger, TJogContourCihaz Cihaz);
    // A button: Deger = the client event code (60 upward).
    void OnJogButon(int Deger, TJogContourCihaz Cihaz);

private:
    void DeviceAdded(const QString &node, TJogContourCihaz kind);
    void DeviceRemoved(const QString &node);

    remote::JogWatcher *FWatcher; // child of this
    QHash<QString, remote::JogDevice *> FDevices; // open devices by node, children of this
};
