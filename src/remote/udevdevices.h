#pragma once

#include "TKumandaMesaj.h"

#include <tessaris/result.h>

#include <QList>
#include <QObject>
#include <QString>

#include <libudev.h>

#include <memory>

class QSocketNotifier;

namespace remote {

// The owner of a libudev handle: its unref function is the deleter.
template<auto Unref>
struct UdevUnref
{
    template<typename T>
    void operator()(T *handle) const
    {
        Unref(handle);
    }
};

using UdevHandle = std::unique_ptr<udev, UdevUnref<udev_unref>>;
using UdevMonitorHandle = std::unique_ptr<udev_monitor, UdevUnref<udev_monitor_unref>>;
using UdevEnumerateHandle = std::unique_ptr<udev_enumerate, UdevUnref<udev_enumerate_unref>>;
using UdevDeviceHandle = std::unique_ptr<udev_device, UdevUnref<udev_device_unref>>;

// The devices one scan found, as plain data. A part whose query failed carries its error instead.
struct DeviceScan
{
    tessaris::Result<QList<TKumandaPort>> ports; // serial receivers, in device order
    tessaris::Result<QList<TKumandaCihaz>> usb; // the known USB controllers, pass by pass
};

// Enumerates the receivers' serial ports (tty devices of USB 0483:A398) and the known USB
// controllers: the jog's serial interface 00 (2341:8036), pens (062A:4101, mouse nodes), foot
// switches (1A86:E026, keyboard nodes) and the shuttle devices (0B33:0020, 0B33:0030), one entry
// per matching device node. Any thread: each call uses a udev context of its own.
DeviceScan scanDevices();

// Reports that a USB device, a serial port or an input device arrived or went away. Lives on
// the thread that creates it (the main thread); the udev socket is watched by a QSocketNotifier.
class DeviceMonitor : public QObject
{
    Q_OBJECT

public:
    explicit DeviceMonitor(QObject *parent = nullptr);
    ~DeviceMonitor() override;

    // Starts listening; an error text when udev offers no monitor.
    tessaris::Result<> start();

Q_SIGNALS:
    void changed();

private:
    void readEvent();

    UdevHandle m_udev;
    UdevMonitorHandle m_monitor;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace remote
